/*
 * Lays out an option's text as a run of 68-character pieces. The body's words go one by one into
 * Pieces, which holds the finished pieces and the line being filled; a note then starts a further
 * piece. When the whole exceeds MaxOptionText, the body loses its last word and the layout is
 * built again from the start.
 */
#include "atdf/optiontext.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace kestrane::atdf {

namespace {

std::vector<std::string> splitWords(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Builds the text piece by piece, each piece one line of the list.
class Pieces {
public:
    // The indent is two less than the marker's length: 2 for a marker of 4 characters.
    explicit Pieces(const std::string& marker)
        : indent_(marker.size() >= 2 ? marker.size() - 2 : 0)
        , line_(marker)
        , fresh_(true)
    {
    }

    void addWord(std::string word)
    {
        for (;;) {
            const std::size_t needed = (fresh_ ? 0 : 1) + word.size();
            if (line_.size() + needed <= ListLineWidth) {
                if (!fresh_)
                    line_ += ' ';
                line_ += word;
                fresh_ = false;
                return;
            }
            if (fresh_) { // longer than a whole line: cut it
                // The word is longer than the room here, so a rest is left for the next piece: 100
                // characters after an indent of 2 split into 66 and 34.
                const std::size_t room = ListLineWidth - std::min(line_.size(), ListLineWidth);
                line_ += word.substr(0, room);
                word.erase(0, room);
            }
            newPiece();
        }
    }

    void newPiece()
    {
        // The blanks make the next piece start at a multiple of 68.
        line_.resize(ListLineWidth, ' ');
        done_ += line_;
        line_.assign(indent_, ' ');
        fresh_ = true;
    }

    std::string text() const { return done_ + line_; }

private:
    std::size_t indent_;
    std::string done_;
    std::string line_;
    bool fresh_;
};

std::string layout(const std::string& marker, const std::vector<std::string>& body, const std::string& note)
{
    Pieces pieces(marker);
    for (const std::string& word : body)
        pieces.addWord(word);
    if (!note.empty()) {
        pieces.newPiece();
        for (const std::string& word : splitWords(note))
            pieces.addWord(word);
    }
    return pieces.text();
}

} // namespace

std::string layoutOptionText(const std::string& marker, const std::string& body, const std::string& note)
{
    std::vector<std::string> words = splitWords(body);
    std::string text = layout(marker, words, note);
    // 255 characters hold three full pieces and 51 of a fourth. The dots go on a copy, so words
    // dropped later leave none behind.
    while (text.size() > MaxOptionText && !words.empty()) {
        words.pop_back();
        std::vector<std::string> shortened = words;
        if (shortened.empty())
            shortened.push_back("...");
        else
            shortened.back() += "...";
        text = layout(marker, shortened, note);
    }
    // Reached with the body down to "..." when marker and note alone are too long.
    if (text.size() > MaxOptionText)
        text.resize(MaxOptionText);
    return text;
}

std::string tidyCaption(const std::string& caption)
{
    std::string tidy;
    for (const std::string& word : splitWords(caption))
        tidy += (tidy.empty() ? "" : " ") + word;
    // An unmatched bracket goes, a matched one stays: "8 MHz]" loses it, "[8 MHz]" does not.
    const auto opening = std::count(tidy.begin(), tidy.end(), '[');
    const auto closing = std::count(tidy.begin(), tidy.end(), ']');
    if (!tidy.empty() && tidy.back() == ']' && closing > opening)
        tidy.pop_back();
    return tidy;
}

} // namespace kestrane::atdf
