/*
 * Gives a test real files on a POSIX system. The constructor makes the directory, Write and Read
 * move whole files in and out of it byte for byte, and the shell's ls and rm list and remove it by
 * its path.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// A fresh directory for one test, removed with everything in it afterwards.
class TestDir {
public:
    TestDir()
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/velmorcfg-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "";
    }
    ~TestDir()
    {
        // Without a directory there is nothing to remove, and no command is run.
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    // A copy would remove the same directory a second time, while the other object may still be
    // using it.
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    std::string File(const std::string& name) const { return path + "/" + name; }

    void Write(const std::string& name, const std::string& content) const
    {
        std::ofstream(File(name), std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream file(File(name), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return access(File(name).c_str(), F_OK) == 0; }
    // The names in the directory, sorted, joined by blanks.
    std::string Listing() const
    {
        std::string command = "ls -A '" + path + "'";
        std::string result;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                result += buffer;
            pclose(pipe);
        }
        // Every line of ls ends in a line feed, so files a and b give "a b " with a blank after
        // the last name too.
        for (char& c : result)
            if (c == '\n')
                c = ' ';
        return result;
    }

    std::string path;
};
