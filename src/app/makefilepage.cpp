#include "app/makefilepage.h"

#include "app/controlbuilders.h"
#include "app/shownbytes.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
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
    StaleMark = named(new QLabel(QStringLiteral("This makefile is older than the project: press Create Makefile to "
                                                "make it again."),
                                 this),
                      "StaleMark");
    StaleMark->setStyleSheet(QStringLiteral("background: #fff3c4; color: #7a4b00; padding: 4px; font-weight: bold"));
    StaleMark->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StaleMark);
    layout->addWidget(MakeEdit);
}

void MakefilePage::showMakefile(const std::vector<std::string>& lines)
{
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        text << shownText(line);
    MakeEdit->setPlainText(text.join(QLatin1Char('\n')));
}

void MakefilePage::clearMakefile()
{
    MakeEdit->clear();
    showStale(false);
}

void MakefilePage::showStale(bool stale)
{
    StaleMark->setVisible(stale);
}

bool MakefilePage::isStale() const
{
    return !StaleMark->isHidden();
}
