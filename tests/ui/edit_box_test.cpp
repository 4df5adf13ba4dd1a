// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// EditBox: the entry text as the engine reads and writes it, in GBK bytes.

#include "edit_box.h"
#include "font_description.h"

#include <QTest>

namespace deskcalc {

// Checks the box through its byte interface: WriteContent sets up a text of whatever length,
// AppendText adds to it under the 17-byte limit, and ReadContent has to give back the very same
// bytes. Lengths here are in GBK bytes, not characters, so a sign such as × counts as two.
class EditBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void NewBoxIsEmpty();
    void NewBoxHasTheEntrysLook();
    void WriteContentIsNotLimited_data();
    void WriteContentIsNotLimited();
    void AppendTextStopsAtTheEntryLimit_data();
    void AppendTextStopsAtTheEntryLimit();
    void EngineTextsAreGbk();
};

void EditBoxTest::NewBoxIsEmpty()
{
    const EditBox box;
    QCOMPARE(box.ReadContent(), Text());
}

void EditBoxTest::NewBoxHasTheEntrysLook()
{
    const EditBox box;
    QCOMPARE(box.palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(box.palette().color(QPalette::Base), QColor(Qt::white));
    // 24 pixels is what 18 points come to at 96 dots per inch.
    QCOMPARE(box.font().pixelSize(), 24);
    QCOMPARE(box.font().weight(), QFont::Bold);
}

void EditBoxTest::WriteContentIsNotLimited_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("17 bytes") << QByteArray("12345678901234567");
    // Three bytes over the limit that AppendText keeps: a computed result has to show in full.
    QTest::newRow("20-byte result") << QByteArray("-1.234567890123e+300");
    // 32767 is the default maximum length of a QLineEdit.
    QTest::newRow("longest a line edit holds") << QByteArray(32767, '9');
    // What DEL leaves of "12×": the half of the sign stays, byte for byte, as in the engine.
    QTest::newRow("a lead byte with nothing after it") << QByteArray("12\xA1");
}

void EditBoxTest::WriteContentIsNotLimited()
{
    QFETCH(QByteArray, content);
    EditBox box;
    box.WriteContent(content.toStdString());
    QCOMPARE(box.ReadContent(), content.toStdString());
}

void EditBoxTest::AppendTextStopsAtTheEntryLimit_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("first digit") << QByteArray("") << QByteArray("7") << QByteArray("7");
    QTest::newRow("at the end") << QByteArray("12") << QByteArray("3") << QByteArray("123");
    QTest::newRow("point on an empty entry")
        << QByteArray("") << QByteArray("0.") << QByteArray("0.");
    QTest::newRow("17th byte fits")
        << QByteArray("1234567890123456") << QByteArray("7") << QByteArray("12345678901234567");
    // The limit cuts inside the appended text instead of refusing it whole: 16 bytes leave room
    // for one, so "0" goes in and "." is dropped.
    QTest::newRow("only part of the text fits")
        << QByteArray("1234567890123456") << QByteArray("0.") << QByteArray("12345678901234560");
    QTest::newRow("18th byte is dropped")
        << QByteArray("12345678901234567") << QByteArray("8") << QByteArray("12345678901234567");
    // The sign × is the two bytes A1 C1. With 16 bytes present only A1 fits, and it stays as a
    // lone half.
    QTest::newRow("a sign cut in half by the limit")
        << QByteArray("1234567890123456") << QByteArray("\xA1\xC1")
        << QByteArray("1234567890123456\xA1");
    // At 20 bytes the content is already past 17, so the room left is negative; that has to count
    // as no room, neither cutting the content nor letting the "1" in.
    QTest::newRow("a longer result stays as it is")
        << QByteArray("-1.234567890123e+300") << QByteArray("1")
        << QByteArray("-1.234567890123e+300");
}

void EditBoxTest::AppendTextStopsAtTheEntryLimit()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, appended);
    QFETCH(QByteArray, result);
    EditBox box;
    // The start text goes in through WriteContent because it has no limit; AppendText could not
    // produce the 20-byte case.
    box.WriteContent(content.toStdString());
    box.AppendText(appended.toStdString());
    QCOMPARE(QByteArray::fromStdString(box.ReadContent()), result);
}

void EditBoxTest::EngineTextsAreGbk()
{
    EditBox box;
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the 3 would become part of \xC1.
    box.WriteContent("2\xA1\xC1"
                     "3"); // "2×3"
    QCOMPARE(box.ReadContent(), Text("2\xA1\xC1"
                                     "3"));
    // 4 bytes, the sign two of them: 13 more fit.
    box.AppendText("12345678901234567");
    // 4 + 13 = 17, so the last four of the 17 digits are dropped. Counting characters instead
    // would let 14 digits in and give 18 bytes.
    QCOMPARE(box.ReadContent().size(), std::size_t(17));
}

} // namespace deskcalc

QTEST_MAIN(deskcalc::EditBoxTest)
#include "edit_box_test.moc"
