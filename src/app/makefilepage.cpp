#include "app/makefilepage.h"

#include "app/controlbuilders.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>
#include <QVBoxLayout>

MakefilePage::MakefilePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MakefilePage"));
    MakeEdit = named(new QPlainTextEdit(this), "MakeEdit");
    MakeEdit->setReadOnly(true);
    MakeEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)); // a makefile's columns line up
    MakeEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    MakeEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MakeEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeEdit);
}

void MakefilePage::showMakefile(const std::vector<std::string>& lines)
{
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        text << QString::fromStdString(line);
    MakeEdit->setPlainText(text.join(QLatin1Char('\n')));
}

std::vector<std::string> MakefilePage::makefileLines() const
{
    // The raw text keeps every character as it was put in (plain text would turn no-break
    // spaces into blanks).
    const QString text = MakeEdit->document()->toRawText();
    std::vector<std::string> lines;
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QChar::ParagraphSeparator))
        lines.push_back(line.toStdString());
    return lines;
}
