#pragma once
// Widgets made with the object name that screens and their tests find them by.
#include <QBoxLayout>
#include <QPushButton>
#include <QString>

namespace arv {

template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A button named `name` at the end of `row`.
inline QPushButton* rowButton(QBoxLayout* row, QWidget* parent, const QString& caption, const char* name)
{
    auto* b = named(new QPushButton(caption, parent), name);
    row->addWidget(b);
    return b;
}

}  // namespace arv
