// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// ScreenReaderNews: what screen readers find under the widget that owns the news, what a Tell
// leaves there, and the events a Tell raises for them.

#include "heard_notifications.h"
#include "screen_reader_news.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTest>

namespace deskcalc {
namespace {

// A widget whose accessible node lists its news as its one child, as the display does.
class Source : public QWidget
{
public:
    Source() { setGeometry(14, 46, 255, 56); }

    ScreenReaderNews *news = new ScreenReaderNews(this);
};

class AccessibleSource : public QAccessibleWidget
{
public:
    explicit AccessibleSource(QWidget *widget) : QAccessibleWidget(widget, QAccessible::StaticText)
    {
    }

    int childCount() const override { return 1; }

    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? static_cast<Source *>(widget())->news->Node() : nullptr;
    }
};

QAccessibleInterface *MakeAccessibleSource(const QString &className, QObject *object)
{
    if (className == QLatin1String("QWidget") && object && object->objectName() == "source")
        return new AccessibleSource(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

class ScreenReaderNewsTest : public QObject
{
    Q_OBJECT

private slots:

    void initTestCase() { QAccessible::installFactory(MakeAccessibleSource); }

    // source > status bar > notification: inside a status bar a reader speaks a notification by
    // its name alone, and Orca lets every announcement from a notification through. Both lie
    // over the source and are as visible as it is.
    void NewsIsAStatusBarHoldingOneNotification()
    {
        Source source;
        source.setObjectName("source");
        QAccessibleInterface *status = source.news->Node();
        QVERIFY(status);
        QCOMPARE(status->role(), QAccessible::StatusBar);
        QCOMPARE(status->parent(), QAccessible::queryAccessibleInterface(&source));
        QCOMPARE(status->childCount(), 1);
        QAccessibleInterface *notice = status->child(0);
        QVERIFY(notice);
        QCOMPARE(notice, source.news->NoticeNode());
        QCOMPARE(notice->role(), QAccessible::Notification);
        QCOMPARE(notice->parent(), status);
        QCOMPARE(status->indexOfChild(notice), 0);
        QCOMPARE(notice->childCount(), 0);
        QCOMPARE(notice->child(0), nullptr);
        QVERIFY(notice->state().invisible);
        source.show();
        QVERIFY(QTest::qWaitForWindowExposed(&source));
        QVERIFY(!notice->state().invisible);
        QVERIFY(!status->state().invisible);
        const QRect place(source.mapToGlobal(QPoint(0, 0)), source.size());
        QCOMPARE(notice->rect(), place);
        QCOMPARE(status->rect(), place);
    }

    // Each Tell reaches readers once, the same text twice included, and leaves the text as the
    // notification's name. Where Qt announces (6.8) it is one announcement from the notification,
    // which is never shown. Else it names the notification anew and shows it: the name first, so
    // that a reader's cached name is gone before it reads the news.
    void TellReachesReadersOnce()
    {
        Source source;
        QCOMPARE(source.news->LastTold(), QString());
        const HeardNotifications heard;
        QCOMPARE(heard.events, QList<HeardEvent>());
        QList<HeardEvent> told;
        for (const QString &text : {QStringLiteral("10"), QStringLiteral("10"),
                                    QStringLiteral("1.#INF"), QStringLiteral("空")}) {
            source.news->Tell(text);
            QObject *notice = source.news->NoticeNode()->object();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            told.append({notice, QAccessible::Announcement, text});
#else
            told.append({notice, QAccessible::NameChanged, text});
            told.append({notice, QAccessible::ObjectShow, text});
#endif
            QCOMPARE(source.news->NoticeNode()->text(QAccessible::Name), text);
            QCOMPARE(source.news->Node()->text(QAccessible::Name), QString());
            QCOMPARE(heard.events, told);
            QCOMPARE(source.news->LastTold(), text);
        }
    }

    // The nodes go with the source.
    void NodesGoWithTheirSource()
    {
        auto *source = new Source;
        const QAccessible::Id status = QAccessible::uniqueId(source->news->Node());
        const QAccessible::Id notice = QAccessible::uniqueId(source->news->NoticeNode());
        QVERIFY(QAccessible::accessibleInterface(status));
        delete source;
        QCOMPARE(QAccessible::accessibleInterface(status), nullptr);
        QCOMPARE(QAccessible::accessibleInterface(notice), nullptr);
    }
};

} // namespace deskcalc

QTEST_MAIN(deskcalc::ScreenReaderNewsTest)
#include "screen_reader_news_test.moc"
