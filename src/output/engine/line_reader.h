// Cuts a long text into lines, with Russian hyphenation on request.
#pragma once

#include <QString>

namespace kelmgz::output {

enum class Hyphenate { No, Yes };

class LineReader {
public:
    /// Stores the text; line breaks become blanks.
    void Str_Set_String(const QString& text);
    /// Takes the next line of about `size` characters off the stored text. `minimumPart` is the least part of a word
    /// that is left before a hyphen; without hyphenation a word that is too long is cut and marked with "~".
    QString Str_Get_String(int size, Hyphenate hyphenate = Hyphenate::No, int minimumPart = 3);

private:
    QString take(qsizetype length);
    QString plainLine(int size);
    QString hyphenatedLine(int size, int minimumPart);

    QString m_str_string;
};

} // namespace kelmgz::output
