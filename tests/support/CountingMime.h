#pragma once
// Clipboard contents that count every question put to them: with another
// program owning the selection, each is a round trip that may hang.

#include <QMimeData>

class CountingMime : public QMimeData {
public:
    mutable int asked = 0;
    QStringList formats() const override { return ++asked, QMimeData::formats(); }
    bool hasFormat(const QString& type) const override {
        return ++asked, QMimeData::hasFormat(type);
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType meta) const override {
        return ++asked, QMimeData::retrieveData(type, meta);
    }
};
