// A window's child found by its object name, the test ended where it is missing.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

template <class T>
T* Child(QObject* parent, const char* name) {
    T* c = parent->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no child %s", name);
    return c;
}
