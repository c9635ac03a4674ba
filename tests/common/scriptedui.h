#pragma once

#include "app/uiservices.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

// Dialog answers and shell calls scripted by a test, with a record of what the window asked.
class ScriptedUi : public UiServices {
public:
    // Queue the answer to the next file dialog: a path, or std::nullopt for cancel.
    void answer(std::optional<QString> path) { answers.push_back(std::move(path)); }

    bool runFileDialog(QWidget*, FileDialog& dialog) override
    {
        dialogs.push_back(dialog);
        if (answers.empty())
            return false; // nothing scripted: the user cancels
        std::optional<QString> next = answers.front();
        answers.pop_front();
        if (!next)
            return false;
        dialog.fileName = *next;
        return true;
    }
    bool openWithShell(const QString& pathOrAddress) override
    {
        opened << pathOrAddress;
        return desktopCanOpen;
    }
    void showError(QWidget*, const QString& message) override { errors << message; }
    bool askYesNo(QWidget*, const QString& question) override
    {
        questions << question;
        if (yesNoAnswers.empty())
            return yesNoAnswer;
        const bool next = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return next;
    }

    UnsavedChanges askUnsavedChanges(QWidget*, const QString& question) override
    {
        unsavedQuestions << question;
        return unsavedAnswer;
    }

    std::deque<std::optional<QString>> answers;
    std::vector<FileDialog> dialogs; // each dialog as it was when shown
    QStringList opened;
    QStringList errors;
    QStringList questions;
    bool yesNoAnswer = false;
    std::deque<bool> yesNoAnswers; // the answers to the next questions, in order; then yesNoAnswer
    QStringList unsavedQuestions;
    // Unscripted, changes are dropped as they were before the window asked.
    UnsavedChanges unsavedAnswer = UnsavedChanges::Discard;
    bool desktopCanOpen = true; // false: a desktop with no program to open files or addresses
};
