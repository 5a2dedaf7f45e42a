// The program's command-line arguments as UTF-8, for the mains of every program.
#pragma once

#include <string>
#include <vector>

namespace tervala {

// main's argc and argv as the programs take them: UTF-8 words, the program's name first. On
// Linux they are main's own (the shell has expanded any wildcards). On Windows they come from the
// UTF-16 command line, split as the C runtime splits it, with an unquoted word holding * or ?
// replaced by the names it matches, as Windows programs expand wildcards; main's own argv there
// holds the ANSI code page's approximations of the names.
class program_arguments {
  public:
    program_arguments(int argc, char** argv);
    program_arguments(const program_arguments&) = delete;
    program_arguments& operator=(const program_arguments&) = delete;

    int count() const { return static_cast<int>(words_.size()); }
    char** values() { return pointers_.data(); }

  private:
    void point_at_words() {
        for (std::string& word : words_)
            pointers_.push_back(word.data());
        pointers_.push_back(nullptr); // argv[argc] is null
    }

    std::vector<std::string> words_;
    std::vector<char*> pointers_; // words_'s texts, then a null, as argv is laid out
};

} // namespace tervala
