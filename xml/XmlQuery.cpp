#include "xml/XmlElement.h"

#include "xml/XmlQueryException.h"

#include <vector>

// Search by example. The result is the node matched by the first leaf, in
// search order, that reached the greatest depth. The search backtracks over
// candidates with its own stack of frames instead of recursion, so neither a
// deep document nor a deep pattern can exhaust the call stack.
class XmlQuery {
public:
    XmlElement* run(XmlElement& element, const XmlElement& pattern);

private:
    // One level of the search: element against the children of pattern.
    struct Level {
        XmlElement* element;
        int depth;
        XmlElement* best;
        const XmlElement* patternChild;  // null once every one is matched
        XmlElement* candidate;           // null once every one is tried
    };

    static bool isCandidate(const XmlElement& node, const XmlElement& patternNode);
    void enter(XmlElement& element, const XmlElement& pattern, int depth, XmlElement* best);

    std::vector<Level> levels;
    int bestDepth = 0;
};

bool XmlQuery::isCandidate(const XmlElement& node, const XmlElement& patternNode)
{
    return node.name == patternNode.name && (patternNode.anyValue || node.value == patternNode.value);
}

void XmlQuery::enter(XmlElement& element, const XmlElement& pattern, int depth, XmlElement* best)
{
    levels.push_back(Level{&element, depth + 1, best, pattern.first, element.first});
}

XmlElement* XmlQuery::run(XmlElement& element, const XmlElement& pattern)
{
    enter(element, pattern, 0, nullptr);
    for (;;) {
        Level& level = levels.back();
        XmlElement* result = nullptr;
        bool levelDone = false;
        const XmlElement* wanted = level.patternChild;
        if (wanted == nullptr) {
            result = level.best;
            levelDone = true;
        } else {
            while (level.candidate != nullptr && !isCandidate(*level.candidate, *wanted))
                level.candidate = level.candidate->next;
            if (level.candidate == nullptr) {
                levelDone = true;
            } else if (wanted->first != nullptr) {
                enter(*level.candidate, *wanted, level.depth, level.best);
            } else {
                if (bestDepth < level.depth) {
                    bestDepth = level.depth;
                    level.best = level.candidate;
                    level.element->cursor = level.candidate;
                }
                level.patternChild = wanted->next;
                level.candidate = level.element->first;
            }
        }
        if (!levelDone)
            continue;

        levels.pop_back();
        if (levels.empty())
            return result;
        // Hand the finished level's result to the candidate that started it.
        Level& caller = levels.back();
        if (result != nullptr) {
            caller.element->cursor = caller.candidate;
            caller.best = result;
            caller.patternChild = caller.patternChild->next;
            caller.candidate = caller.element->first;
        } else {
            caller.candidate = caller.candidate->next;
        }
    }
}

XmlElement* XmlElement::find(const XmlElement& pattern)
{
    XmlQuery search;
    XmlElement* found = search.run(*this, pattern);
    if (found == nullptr)
        throw XmlQueryException(0, pattern);
    return found;
}

XmlElement* XmlElement::query(const std::string& text)
{
    if (!text.empty() && text[0] == '<') {
        XmlElement pattern;
        pattern.parse(text);
        return find(pattern);
    }
    XmlElement* child = findChild(text);
    return child != nullptr ? child : addChild(text, "");
}
