#pragma once
#include <QStringList>

#include "widgets/prompter.h"

namespace arv::test {

// Records every box a screen would show and answers questions from a queue
// (OK when the queue is empty).
class RecordingPrompter : public Prompter {
public:
    void inform(QWidget*, const QString& text, const QString& title = {}) override
    {
        informed << text;
        informedTitles << title;
    }
    void error(QWidget*, const QString& text) override { errors << text; }
    bool ask(QWidget*, const QString& title, const QString& text, bool) override
    {
        asked << title + QLatin1Char('|') + text;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    void clear() { informed.clear(); informedTitles.clear(); errors.clear(); asked.clear(); }

    QStringList informed, informedTitles, errors, asked;
    QList<bool> answers;
};

}  // namespace arv::test
