#ifndef VELMOR_TESTS_XML_XMLEXERCISE_H
#define VELMOR_TESTS_XML_XMLEXERCISE_H

#include "xml/XmlElement.h"
#include "xml/XmlException.h"
#include "xml/XmlQueryException.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Runs one text through every operation of the library, as hostile input
// would: parse, write, parse the output again, copy, assign and search, then
// assignments and copies between nodes of the tree (from a descendant, from a
// sibling, between any two nodes, from a tree that is then destroyed) and
// finally an assignment to the top of a tree whose elements link elsewhere.
// Which nodes meet is drawn from a generator seeded by the text, so one text
// always takes the same path. problem() names the first copy or assignment
// that does not write like its source; crashes and hangs speak for themselves.
// Shared by the fuzz target and the regression test, so that an input the
// fuzzer found takes the same path in the test.
class XmlExercise {
public:
    explicit XmlExercise(const std::string& text) : random(seedOf(text)) { run(text); }

    // Empty when every promise held.
    const std::string& problem() const { return firstProblem; }

private:
    struct Placed {
        XmlElement* node;
        XmlElement* holder;
    };

    static std::uint32_t seedOf(const std::string& text)
    {
        std::uint32_t hash = 2166136261u;
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 16777619u;
        }
        return hash;
    }

    static std::string written(const XmlElement& element)
    {
        std::ostringstream out;
        out << element;
        return out.str();
    }

    static void parseForgiving(XmlElement& document, const std::string& text)
    {
        try {
            document.parse(text);
        } catch (const XmlException&) {
            // A failed parse keeps what it built so far; that tree goes on.
        }
    }

    // The top and everything below it, found through child links only: an
    // assigned element's own link may point anywhere.
    static std::vector<Placed> nodesOf(XmlElement& top)
    {
        std::vector<Placed> nodes;
        std::vector<Placed> pending(1, Placed{&top, nullptr});
        while (!pending.empty()) {
            const Placed placed = pending.back();
            pending.pop_back();
            nodes.push_back(placed);
            for (XmlElement* child = placed.node->firstChild(); child != nullptr; child = child->nextSibling())
                pending.push_back(Placed{child, placed.node});
        }
        return nodes;
    }

    // Whether every element strictly below top links to the element holding it.
    static bool linksHold(XmlElement& top)
    {
        for (const Placed& placed : nodesOf(top)) {
            if (placed.holder != nullptr && placed.node->parentLink() != placed.holder)
                return false;
        }
        return true;
    }

    static XmlElement* deepestLast(XmlElement* node)
    {
        for (XmlElement* child = node->firstChild(); child != nullptr; child = child->firstChild()) {
            while (child->nextSibling() != nullptr)
                child = child->nextSibling();
            node = child;
        }
        return node;
    }

    void expect(bool holds, const std::string& what)
    {
        if (!holds && firstProblem.empty())
            firstProblem = what;
    }

    Placed pick(XmlElement& top)
    {
        const std::vector<Placed> nodes = nodesOf(top);
        return nodes[random() % nodes.size()];
    }

    void expectCopyWritesLike(const XmlElement& source, const std::string& what)
    {
        const XmlElement copy(source);
        expect(written(copy) == written(source), what + ": copy writes differently from its source");
    }

    // target = source. The target keeps its own attribute flag and close
    // mark and otherwise writes like a copy of the source.
    void assign(XmlElement& target, const XmlElement& source, const std::string& what)
    {
        XmlElement model(source);
        model.isAttribute = target.isAttribute;
        model.closeMark = target.closeMark;
        const std::string expected = written(model);
        target = source;
        expect(written(target) == expected, what + ": assigned element writes differently from its source");
        expect(linksHold(target), what + ": an element below the assigned one links elsewhere");
    }

    // An assignment whose source lies outside the target: the source stays.
    void assignFromOutside(XmlElement& target, const XmlElement& source, const std::string& what)
    {
        const std::string before = written(source);
        assign(target, source, what);
        expect(written(source) == before, what + ": the source changed");
    }

    void run(const std::string& text)
    {
        XmlElement document;
        parseForgiving(document, text);
        const std::string output = written(document);

        XmlElement reread;
        parseForgiving(reread, output);
        written(reread);

        XmlElement copy(document);
        expect(written(copy) == output, "document: copy writes differently from its source");
        XmlElement assigned;
        assigned.addChild("old", "");
        assigned = document;
        expect(written(assigned) == output, "document: assigned element writes differently from its source");

        search(copy, document, text);
        climb(copy);
        betweenNodes(document, reread);
        insideParsedTree(document, text);
    }

    // A parsed tree keeps its nodes in its own storage: lookups, removals, a
    // parse of one of its nodes and assignments between its nodes, on the
    // tree itself rather than on a copy.
    void insideParsedTree(XmlElement& tree, const std::string& text)
    {
        XmlElement& probed = *pick(tree).node;
        if (const XmlElement* child = probed.firstChild()) {
            const std::string name = child->name;
            const XmlElement& reader = probed;
            expect(reader.child(name) == probed.getChild(name), "child finds another element than getChild");
            expect(&reader.requiredChild(name) == reader.child(name), "requiredChild finds another than child");
            probed.removeChild(name);
            expect(linksHold(tree), "a parsed tree: an element links elsewhere after a removal");
        }
        // Its end tags may climb into the tree above it and add there.
        parseForgiving(*pick(tree).node, text.substr(0, 256));
        expect(linksHold(tree), "a parsed tree: an element links elsewhere after a parse below its top");
        for (int round = 0; round < 2; ++round) {
            XmlElement& target = *pick(tree).node;
            assign(target, *pick(tree).node, "between two nodes of a parsed tree");
        }
    }

    static void search(XmlElement& tree, const XmlElement& pattern, const std::string& text)
    {
        try {
            tree.find(pattern);
        } catch (const XmlQueryException&) {
        }
        // The head of the input as a pattern text or a plain child name.
        try {
            tree.query(text.substr(0, 64));
        } catch (const XmlException&) {
        }
    }

    // Only a tree made by parsing and copying: its links are all valid.
    static void climb(XmlElement& tree)
    {
        try {
            deepestLast(&tree)->getParent(-1);
        } catch (const XmlException&) {
        }
    }

    void betweenNodes(const XmlElement& document, XmlElement& reread)
    {
        XmlElement work(document);

        const Placed sibling = pick(work);
        XmlElement* next = sibling.node->nextSibling();
        if (next == nullptr && sibling.holder != nullptr)
            next = sibling.holder->firstChild();
        assignFromOutside(*sibling.node, next != nullptr ? *next : *sibling.node, "from a sibling");

        {
            XmlElement gone(document);
            XmlElement& target = *pick(work).node;
            assignFromOutside(target, *pick(gone).node, "from a tree then destroyed");
        }

        XmlElement& ancestor = *pick(work).node;
        assign(ancestor, *deepestLast(&ancestor), "from a descendant");

        for (int round = 0; round < 3; ++round) {
            XmlElement& target = *pick(work).node;
            assign(target, *pick(work).node, "between two nodes");
        }

        for (int round = 0; round < 2; ++round)
            expectCopyWritesLike(*pick(work).node, "a node of the worked tree");
        expectCopyWritesLike(work, "the worked tree");
        XmlElement assignedWork;
        assignedWork = work;
        expect(written(assignedWork) == written(work), "the worked tree: assigned element writes differently");

        // The top's assignment looks through the whole tree for its source's
        // parent, past every link the rounds above left behind.
        assignFromOutside(work, *pick(reread).node, "to the top from another tree");
    }

    std::minstd_rand random;
    std::string firstProblem;
};

#endif
