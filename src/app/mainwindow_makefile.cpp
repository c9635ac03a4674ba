// "Create Makefile" and "Save MakeFile": the window's controls into a makefile, and the makefile to disk.
#include "app/mainwindow.h"

#include "app/directorybrowser.h"
#include "app/listentries.h"
#include "app/targetedit.h"
#include "makefile/generator.h"
#include "makefile/projectsettings.h"
#include "project/project.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

// The lines MakeEdit holds; none when it is empty. The raw text keeps every character as it
// was put in (plain text would turn no-break spaces into blanks).
std::vector<std::string> linesOf(const QPlainTextEdit* edit)
{
    const QString text = edit->document()->toRawText();
    std::vector<std::string> lines;
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QChar::ParagraphSeparator))
        lines.push_back(line.toStdString());
    return lines;
}

} // namespace

void TForm1::BitBtn1Click()
{
    MakeMakefile();
}

void TForm1::MakeMakefile()
{
    MakeEdit->clear();
    const kestrane::MakefileSettings settings =
        kestrane::makefileSettings(projectFromControls(), MicroName.toStdString(), listEntries(EDirBox));
    QStringList text;
    for (const std::string& line : kestrane::generateMakefile(settings))
        text << QString::fromStdString(line);
    MakeEdit->setPlainText(text.join(QLatin1Char('\n')));
}

void TForm1::BitBtn3Click()
{
    SaveDialog1.initialDirectory = DirectoryListBox1->currentDirectory();
    if (!ui().runFileDialog(this, SaveDialog1))
        return;
    kestrane::saveMakefile(SaveDialog1.fileName.toStdString(), linesOf(MakeEdit));
}
