#pragma once
#include <QString>

class QWidget;

namespace arv {

// Message and question boxes go through this, so widget tests never block.
class Prompter {
public:
    virtual ~Prompter() = default;
    // A plain message box (refusals, confirmations of success); with a title,
    // an information box under that title.
    virtual void inform(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    // The standard error box (database and conversion errors).
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A question with a title and a question icon: OK/Cancel, or Yes/No when asked.
    // Only OK (Yes) returns true.
    virtual bool ask(QWidget* parent, const QString& title, const QString& text, bool yesNo = false) = 0;
};

// The real boxes, parented to the screen that asks.
class DialogPrompter : public Prompter {
public:
    void inform(QWidget* parent, const QString& text, const QString& title = {}) override;
    void error(QWidget* parent, const QString& text) override;
    bool ask(QWidget* parent, const QString& title, const QString& text, bool yesNo = false) override;
};

}  // namespace arv
