#pragma once

#include <QString>

class QWidget;

// An open or save dialog as the window keeps it: its filter, initial directory and file name
// last from one use to the next.
struct FileDialog {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString filter;           // one pattern, e.g. "*.c"
    QString initialDirectory; // empty: wherever the dialog opens by itself
    QString fileName;         // offered when the dialog opens; the chosen path after it
    QString defaultSuffix;    // added to a name typed without an extension; empty: none
};

// The window system's dialogs and shell calls, behind a seam so that tests can script them.
class UiServices {
public:
    virtual ~UiServices() = default;

    // Shows the dialog. On confirmation sets dialog.fileName to the chosen full path and
    // returns true; on cancel leaves the dialog as it was and returns false.
    virtual bool runFileDialog(QWidget* parent, FileDialog& dialog) = 0;
    // Hands a file or web address to the desktop's default handler, which runs on its own.
    // Returns false when the desktop has no handler to hand it to (on Linux: no xdg-open).
    virtual bool openWithShell(const QString& pathOrAddress) = 0;
    // The one error box: critical icon, caption "Kestrane", the message.
    virtual void showError(QWidget* parent, const QString& message) = 0;
    // A yes/no question with the caption "Kestrane".
    virtual bool askYesNo(QWidget* parent, const QString& question) = 0;
    // What to do with unsaved changes before they would be lost: save them, drop them, or stay.
    enum class UnsavedChanges { Save, Discard, Cancel };
    // The question with the caption "Kestrane" and the buttons Save, Discard and Cancel; Escape
    // or closing the box cancels.
    virtual UnsavedChanges askUnsavedChanges(QWidget* parent, const QString& question) = 0;
};

// The real desktop: Qt's file dialogs, QDesktopServices and message boxes.
class DesktopUiServices : public UiServices {
public:
    bool runFileDialog(QWidget* parent, FileDialog& dialog) override;
    bool openWithShell(const QString& pathOrAddress) override;
    void showError(QWidget* parent, const QString& message) override;
    bool askYesNo(QWidget* parent, const QString& question) override;
    UnsavedChanges askUnsavedChanges(QWidget* parent, const QString& question) override;
};
