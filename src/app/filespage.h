#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class DirectoryBrowser;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class SingleChoiceList;
class TargetEdit;

namespace kestrane {
struct Project;
}

// The "Files" page in its four columns: compiler options, the processor list, the main C file,
// the source lists and the include directories. It holds its part of the project (the options,
// the main C file and its directory TargDir, the source lists, the include directories) and
// LastSrcDir; the processor list shows the processors and the one the window loaded. Its controls
// carry their designer names; what the user asks for comes out as the signals below.
class FilesPage : public QWidget {
    Q_OBJECT
public:
    enum class SourceList { C, Assembler };

    explicit FilesPage(QWidget* parent);

    using QWidget::show;
    // The page's part of the project into its controls. The processor is the window's to load;
    // the browser moves to TargDir only through moveBrowserToTargetDirectory().
    void show(const kestrane::Project& project);
    // The controls into the project, the selected processor with them.
    void readInto(kestrane::Project& project) const;

    // The processors, one entry each, the first selected.
    void showProcessors(const QStringList& names);
    // The selected entry; -1 when none is.
    int selectedProcessor() const;
    // The processor the window loaded, selected without reporting a choice.
    void showLoadedProcessor(int row);
    // After a choice the window could not load: the list goes back to the processor loaded.
    void returnToLoadedProcessor();
    void scrollToSelectedProcessor();
    void showDescriptionVersion(const std::string& version);

    // Where a source dialog opens: TargDir, else LastSrcDir.
    std::string sourceFolder() const;
    // Where "Save MakeFile" offers the makefile: TargDir, else the browser's directory.
    QString makefileFolder() const;
    // The chosen file's entry at the end of its list, its directory kept as LastSrcDir; with or
    // without a file chosen, the list's last entry becomes its selection.
    void addSource(SourceList list, const std::optional<std::string>& chosenPath);
    // The selected entry goes; the one that moves into its place, or else the new last one, is
    // selected. With nothing selected nothing changes.
    void removeSelectedSource(SourceList list);
    void addBrowsedIncludeDirectory();
    void removeSelectedIncludeDirectory();
    // The main C file: Target and TargDir from the path, then the browser moves there (which
    // throws, naming the directory, when it is gone).
    void chooseMainFile(const std::string& path);
    // Throws, naming the directory, when TargDir is gone; an empty TargDir leaves the browser, and
    // one the browser cannot hold (not UTF-8) moves it to the nearest directory above it that it can.
    void moveBrowserToTargetDirectory();

signals:
    void processorChosen();
    void mainFileChoiceRequested();
    void addCFileRequested();
    void removeCFileRequested();
    void addAsmFileRequested();
    void removeAsmFileRequested();
    void addIncludeDirectoryRequested();
    void removeIncludeDirectoryRequested();
    // The user changed a control that holds part of the project.
    void edited();

private:
    QLayout* firstColumn();
    QLayout* secondColumn();
    QLayout* thirdColumn();
    QLayout* fourthColumn();
    QListWidget* sources(SourceList list) const;

    QComboBox* OptimizeBox = nullptr;
    SingleChoiceList* MicroBox = nullptr;
    QPlainTextEdit* DatVersion = nullptr;

    QComboBox* CStdBox = nullptr;
    TargetEdit* Target = nullptr;
    QListWidget* CCodeBox = nullptr;
    QToolButton* AddCBut = nullptr;
    QToolButton* DelCBut = nullptr;

    QComboBox* FormatBox = nullptr;
    QListWidget* ACodeBox = nullptr;
    QToolButton* AddAsmBut = nullptr;
    QToolButton* DelAsmBut = nullptr;

    QListWidget* EDirBox = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    DirectoryBrowser* DirectoryListBox1 = nullptr;

    // TargDir: the main C file's directory, where the source dialogs open.
    std::string targetDirectory_;
    // LastSrcDir: the directory of the last source file added; never stored.
    std::string lastSourceDirectory_;
    // What show() put into the controls, as the bytes the project held: while a control still shows
    // one, readInto() gives those bytes back (a name in another code page keeps them).
    struct {
        std::string target;
        std::vector<std::string> cFiles;
        std::vector<std::string> asmFiles;
        std::vector<std::string> includeDirs;
    } shown_;
};
