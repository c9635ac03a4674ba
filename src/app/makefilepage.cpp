/*
 * Holds the makefile text and its stale mark from the start, and makes the controls that show them
 * only once they are needed. Text given before build() waits in unbuiltText_ and moves into the
 * editor there; afterwards it goes straight in. The flag stays in stale_ throughout, so isStale()
 * answers the same with or without controls.
 */
#include "app/makefilepage.h"

#include "app/controlbuilders.h"
#include "app/shownbytes.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>

MakefilePage::MakefilePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MakefilePage"));
}

void MakefilePage::setVisible(bool visible)
{
    // Made before the page shows, so that they show with it.
    if (visible)
        build();
    QWidget::setVisible(visible);
}

void MakefilePage::build()
{
    // The first show and the idle-time call both come here; whichever is second must not add
    // another layout and pair of controls.
    if (isBuilt())
        return;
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
    // Set even when false: a child that was never hidden explicitly would appear together with the
    // page.
    StaleMark->setVisible(stale_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StaleMark);
    layout->addWidget(MakeEdit);
    if (!unbuiltText_.isEmpty())
        MakeEdit->setPlainText(std::exchange(unbuiltText_, QString()));
}

// Replaces the text and leaves the stale mark alone, unlike clearMakefile(), which takes off both.
void MakefilePage::showMakefile(const std::vector<std::string>& lines)
{
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        text << shownText(line);
    showText(text.join(QLatin1Char('\n')));
}

void MakefilePage::clearMakefile()
{
    showText(QString());
    showStale(false);
}

void MakefilePage::showText(const QString& text)
{
    if (isBuilt())
        MakeEdit->setPlainText(text);
    else
        unbuiltText_ = text;
}

void MakefilePage::showStale(bool stale)
{
    stale_ = stale;
    if (isBuilt())
        StaleMark->setVisible(stale);
}

bool MakefilePage::isStale() const
{
    return stale_;
}
