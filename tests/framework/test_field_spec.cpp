// The one field exchange of the forms: a field shows its model value in the
// unit shown, reads a typed entry back into the stored unit, and refuses a
// bad entry with the exchange's own message, leaving the model value alone.

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DialogRecorder.h"
#include "framework/FieldSpec.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace {

// Drives field descriptions through a real QLineEdit in both directions. The fixture puts one edit
// with a shared control id on a bare form: Show formats a stored value into it, Read parses typed
// text back out of it, and a recorder collects the messages that refusals raise. The plain tests
// call the conversion and lookup functions directly and need no form.
constexpr int kFieldId = 300;

class FieldExchangeTest : public ::testing::Test {
protected:
    // The form is the edit's parent and deletes it. The id matters because Show and Read hand over
    // only the form, so the exchange has to find the edit by id.
    void SetUp() override { edit = SetControlID(new QLineEdit(&form), kFieldId); }

    QString Show(const FieldSpec& f, double stored) {
        CDataExchange dx(&form, false);
        ExchangeField(&dx, f, stored);
        return edit->text();
    }
    // Types the text and reads it: whether it was accepted, *pStored after.
    bool Read(const FieldSpec& f, const QString& text, double* pStored) {
        edit->setText(text);
        CDataExchange dx(&form, true);
        // The value goes in by reference, so a caller can check that a refused entry left it as it
        // was.
        ExchangeField(&dx, f, *pStored);
        if (dx.Failed()) {
            EXPECT_EQ(dx.LastControl(), edit);
        }
        return !dx.Failed();
    }

    apptest::DialogRecorder dialogs;
    // Bound to a member of dialogs, so it must stay declared after it: members are initialised in
    // declaration order.
    std::vector<QString>& messages = dialogs.messages;
    QWidget form;
    QLineEdit* edit = nullptr;
};

TEST(FieldSpec, AWholeFieldShowsTheWholePartOrTheNearestNumberWhenScaled) {
    // The positions are id, lowest, highest, shown units per stored unit, decimals and whole
    // number.
    const FieldSpec percent{kFieldId, 0, 1000, 100, -1, true};
    const FieldSpec whole{kFieldId, 1, 1000, 1, -1, true};
    const FieldSpec real{kFieldId, 0, 1000, 1000};
    // 0.29 x 100 is 28.999999999999996 in doubles: truncated it would be 28.
    EXPECT_EQ(ShownValue(percent, 0.29), 29.0);
    // With a scale of 1 the fraction is cut, so 5.7 shows 5; a scaled whole field rounds instead.
    EXPECT_EQ(ShownValue(whole, 5.7), 5.0);
    EXPECT_EQ(ShownValue(whole, std::nan("")), 0.0);
    EXPECT_EQ(ShownValue(real, 0.0015), 1.5);
}

TEST_F(FieldExchangeTest, ShowsAndReadsInTheShownUnit) {
    // Stored in uA, shown in nA.
    const FieldSpec amp{kFieldId, -1000, 1000, 1000};
    EXPECT_EQ(Show(amp, 0.05), "50");
    double stored = 0.05;
    // Blanks around the number are accepted, and -12.5 / 1000 gives -0.0125.
    ASSERT_TRUE(Read(amp, " -12.5 ", &stored));
    EXPECT_DOUBLE_EQ(stored, -0.0125);

    const FieldSpec distance{kFieldId, 0, 100, 1, 1};
    EXPECT_EQ(Show(distance, 1.2345), "1.2");
    const FieldSpec percent{kFieldId, 0, 1000, 100, -1, true};
    EXPECT_EQ(Show(percent, 0.287), "29");
    stored = 0.287;
    ASSERT_TRUE(Read(percent, "45", &stored));
    EXPECT_DOUBLE_EQ(stored, 0.45);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FieldExchangeTest, ABadEntryIsRefusedWithItsMessageAndLeavesTheValue) {
    // The limits are in the shown unit: 1000.5 is refused although it would be stored as only
    // 1.0005.
    const FieldSpec amp{kFieldId, -1000, 1000, 1000};
    const FieldSpec count{kFieldId, 0, 1000, 1, -1, true};
    const struct {
        FieldSpec f;
        const char* typed;
        const char* message;
    } cases[] = {
        {amp, "1000.5", "Please enter a number between -1000 and 1000."},
        {amp, "12 nA", "Please enter a number."},
        {count, "2.5", "Please enter an integer."},
        {count, "1001", "Please enter an integer between 0 and 1000."},
    };
    for (const auto& c : cases) {
        messages.clear();
        double stored = 0.25;
        EXPECT_FALSE(Read(c.f, c.typed, &stored)) << c.typed;
        EXPECT_EQ(stored, 0.25) << c.typed;
        ASSERT_EQ(messages.size(), 1u) << c.typed;
        EXPECT_EQ(messages[0], c.message);
    }
}

TEST_F(FieldExchangeTest, AWholeFieldLeftAsItShowsKeepsTheExactValue) {
    const FieldSpec percent{kFieldId, 0, 1000, 100, -1, true};
    // 0.287 x 100 = 28.7 shows as 29. Reading that text back would store 0.29, so a match tells
    // the caller to keep the stored value.
    edit->setText(" 29 ");
    EXPECT_TRUE(ShowsStoredValue(percent, 0.287, &form));
    edit->setText("30");
    EXPECT_FALSE(ShowsStoredValue(percent, 0.287, &form));
    // A real field always reads its text.
    const FieldSpec real{kFieldId, 0, 1000};
    edit->setText("1.5");
    EXPECT_FALSE(ShowsStoredValue(real, 1.5, &form));
}

TEST(FieldSpec, ADataFieldReachesAMemberAnArrayElementOrAnInteger) {
    struct Model {
        double rate = 1.0;
        double pulse[2] = {3.0, 4.0};
        int count = 7;
    } m;
    const DataField<Model> rate({kFieldId}, &Model::rate);
    const DataField<Model> second({kFieldId}, &Model::pulse, 1);
    const DataField<Model> count({kFieldId, 0, 10, 1, -1, true}, &Model::count);
    EXPECT_EQ(second.get(m), 4.0);
    rate.set(m, 2.5);
    second.set(m, 5.5);
    // The setter takes a double even for an int member, so one table can hold both kinds.
    count.set(m, 9.0);
    EXPECT_EQ(m.rate, 2.5);
    EXPECT_EQ(m.pulse[1], 5.5);
    EXPECT_EQ(m.pulse[0], 3.0);
    EXPECT_EQ(m.count, 9);
    const std::vector<DataField<Model>> table = {rate, count};
    // Both entries carry the same id, and the first in table order is the one found.
    EXPECT_EQ(FindField(table, kFieldId), &table[0]);
    EXPECT_EQ(FindField(table, kFieldId + 1), nullptr);
}

} // namespace
