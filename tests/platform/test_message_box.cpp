// The real message box, answered by a timer: what it shows is the text
// exactly as given, even when the text looks like markup.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ui/Dialogs.h"

namespace {

TEST(MessageBox, TextThatLooksLikeMarkupIsShownAsItStands) {
    const QString text = "The file's version line \"<HTML><b>Version 2</b>\" is not one we know.";
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            shown = label->text();
            format = label->textFormat();
        }
        box->accept();
    });
    DialogSeam* previous = Dialogs::SetSeam(nullptr);
    const int answer = Dialogs::MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    Dialogs::SetSeam(previous);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(shown, text);
    EXPECT_EQ(format, Qt::PlainText);
}

} // namespace
