// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The crossing between engine texts (GBK bytes) and Qt strings.

#include "gbk.h"

#include <QTest>

namespace deskcalc {

// Checks the conversions between GBK bytes and Qt strings in both directions, and the byte count
// of a string. Qt Test runs each _data slot first, then calls the slot of the same name once per
// row, with QFETCH picking up that row's columns by name. Well-formed texts must survive the round
// trip, while damaged bytes and characters outside GBK are checked in one direction only, since
// what they lose cannot be restored.
class GbkTest : public QObject
{
    Q_OBJECT

private slots:
    void TextsCrossBothWays_data();
    void TextsCrossBothWays();
    void BadBytesBecomeReplacementsOrAreDropped_data();
    void BadBytesBecomeReplacementsOrAreDropped();
    void CharactersGbkLacksBecomeQuestionMarks();
    void LengthsCountBytes_data();
    void LengthsCountBytes();
};

void GbkTest::TextsCrossBothWays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // QCOMPARE takes a null and an empty QString as equal, so this row does not tell them apart.
    QTest::newRow("empty") << QByteArray("") << QString();
    QTest::newRow("digits") << QByteArray("-1.5e+20") << QStringLiteral("-1.5e+20");
    QTest::newRow("times") << QByteArray("\xA1\xC1") << QStringLiteral("×");
    QTest::newRow("divide") << QByteArray("\xA1\xC2") << QStringLiteral("÷");
    QTest::newRow("circle signs") << QByteArray("\xA1\xD1\xA1\xD1      ")
                                  << QStringLiteral("⊙⊙      ");
    QTest::newRow("display face") << QByteArray("\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA")
                                  << QStringLiteral("微软雅黑");
    QTest::newRow("fallback face") << QByteArray("\xCB\xCE\xCC\xE5") << QStringLiteral("宋体");
}

void GbkTest::TextsCrossBothWays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextToQString(bytes.toStdString()), text);
    QCOMPARE(QByteArray::fromStdString(QStringToText(text)), bytes);
}

void GbkTest::BadBytesBecomeReplacementsOrAreDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("lead byte at the end is dropped") << QByteArray("12\xA1") << "12";
    // A space (0x20) is no valid GBK second byte, so the lead byte alone is replaced and the space
    // stays.
    QTest::newRow("lead byte before a space") << QByteArray("1\xA1 2") << "1\uFFFD 2";
    // The explicit length 5 keeps the bytes after the zero; the split literal stops "\0" and "34"
    // from merging into the octal escape \034.
    QTest::newRow("text ends at its first zero byte") << QByteArray("12\0"
                                                                    "34",
                                                                    5)
                                                      << "12";
}

void GbkTest::BadBytesBecomeReplacementsOrAreDropped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // toStdString copies by size, so an embedded zero still reaches the conversion.
    QCOMPARE(TextToQString(bytes.toStdString()), text);
}

void GbkTest::CharactersGbkLacksBecomeQuestionMarks()
{
    // The emoji takes two UTF-16 units in a QString but must yield a single question mark.
    QCOMPARE(QStringToText(QStringLiteral("1\U0001F600"
                                          "2")),
             Text("1?2"));
}

void GbkTest::LengthsCountBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("EXIT") << 4;
    QTest::newRow("chinese") << QStringLiteral("微软雅黑") << 8;
    // One byte each for 7 and 8 and two for the sign: 1 + 2 + 1 = 4, though the string has three
    // characters.
    QTest::newRow("mixed") << QStringLiteral("7×8") << 4;
}

void GbkTest::LengthsCountBytes()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(GbkLength(text), bytes);
}

} // namespace deskcalc

QTEST_GUILESS_MAIN(deskcalc::GbkTest)
#include "gbk_test.moc"
