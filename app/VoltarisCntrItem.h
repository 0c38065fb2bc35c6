#pragma once
// An embedded object or picture of the notes: the RTF group that holds it,
// kept byte for byte, shown as its picture where that decodes and as a
// framed box where it does not. Objects are shown, never activated.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QTextObjectInterface>

class QTextDocument;

class CVoltarisCntrItem {
public:
    explicit CVoltarisCntrItem(QByteArray group) : m_group(std::move(group)) {}

    // The shown size in twips that the group states (\picwgoal, \objw and
    // their scales, else the picture's pixels); one inch square without.
    static QSize GoalTwips(const QByteArray& group);
    // The picture the group holds (a \pict group, or the one in an object's
    // result), null when there is none or it does not decode.
    QImage Picture() const;
    const QByteArray& Group() const { return m_group; }

private:
    QByteArray m_group;
};

// Lays out and draws the kept groups of a document; decoded pictures are
// cached, so a picture is decoded once, when first drawn.
class CNotesObjectHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit CNotesObjectHandler(QObject* parent = nullptr) : QObject(parent) {}
    // Registers a handler on the document's layout (once per layout).
    static void Install(QTextDocument* doc);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    struct Cached {
        QByteArray group; // holds the bytes, so the key stays theirs
        QImage picture;
        bool decoded = false;
    };
    const QImage& PictureOf(const QByteArray& group);
    std::vector<Cached> m_cache;
};
