#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

class QHelpEngine;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;

// The help window: the topics of the help collection with its contents, index and full-text search.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // Null when the collection cannot be opened.
    static std::unique_ptr<HelpViewer> open(const QString& collectionFile);
    ~HelpViewer() override;

    // The topic of the context number; false (nothing shown) when the collection has none.
    bool showTopic(int context);
    // The start page with the contents in front.
    void showContents();
    // The search page with the results of the text (once the index is built).
    void showSearch(const QString& text);

    QUrl topicUrl(int context) const;
    QUrl currentUrl() const;
    QHelpEngine& engine() { return *m_engine; }

signals:
    // The search index is ready (built or found up to date).
    void indexReady();

private:
    explicit HelpViewer(std::unique_ptr<QHelpEngine> engine);
    void buildTabs();
    void showUrl(const QUrl& url);
    void syncContentsTo(const QUrl& page);
    void runSearch();

    std::unique_ptr<QHelpEngine> m_engine;
    QTabWidget* m_tabs = nullptr;
    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_indexFilter = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    bool m_indexing = false;
    QString m_pendingSearch;
};
