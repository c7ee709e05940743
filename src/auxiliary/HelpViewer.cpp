/*
 * Shows a help collection through Qt's help engine in one window, with contents, index and search
 * tabs beside a page browser. open() makes the window only when the engine is set up and has
 * documentation. Links activated in the tabs go through showUrl() to the browser, whose
 * sourceChanged then selects the same page in the contents. Indexing for the search starts in the
 * constructor and runs in the background; a search asked for meanwhile waits in m_pendingSearch
 * until it finishes.
 */
#include "HelpViewer.h"

#include "HelpCollection.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

// Shows the pages of the help collection, which live inside it under qthelp:// addresses.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), m_engine(engine) {}

    // Qt asks here for a page and for the images and style sheets it uses, so each qthelp address
    // has to be answered from the engine.
    QVariant loadResource(int type, const QUrl& name) override {
        if (name.scheme() == QLatin1String("qthelp"))
            return m_engine.fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    // Not owned: HelpViewer holds the engine, and no page may be loaded after it is gone.
    QHelpEngine& m_engine;
};

// The texts of Qt's own help widgets ("Search for:", "Previous"...) in the program's language.
void loadHelpTranslation() {
    static bool loaded = false;
    if (loaded)
        return;
    // Set before the load is tried, so a missing translation file is not looked for again with the
    // next window.
    loaded = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qt_help"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

std::unique_ptr<HelpViewer> HelpViewer::open(const QString& collectionFile) {
    auto engine = std::make_unique<QHelpEngine>(collectionFile);
    // Must come before setupData(). The search index is written beside the collection, so the
    // collection has to stand in a writable place.
    engine->setReadOnly(false);
    if (!engine->setupData() || engine->registeredDocumentations().isEmpty())
        return nullptr;
    // Done before the window is built, so that Qt's help widgets are created with the translated
    // texts.
    loadHelpTranslation();
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<HelpViewer>(new HelpViewer(std::move(engine)));
}

HelpViewer::HelpViewer(std::unique_ptr<QHelpEngine> engine)
    : QWidget(nullptr, Qt::Window), m_engine(std::move(engine)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Справка Тарвел+"));
    resize(980, 680);

    // The browser is made before buildTabs(), whose contents handler reads its source.
    m_browser = new HelpBrowser(*m_engine, this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(false);
    buildTabs();

    m_back = new QPushButton(QStringLiteral("Назад"), this);
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_back->setEnabled(false);
    m_forward = new QPushButton(QStringLiteral("Вперед"), this);
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    m_forward->setEnabled(false);
    auto* start = new QPushButton(QStringLiteral("Начало"), this);
    start->setObjectName(QStringLiteral("HelpStart"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(start);
    buttons->addStretch(1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({290, 690});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(start, &QPushButton::clicked, this, &HelpViewer::showContents);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    // The signal comes before the browser's source() is the new page: the page is the signal's.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::syncContentsTo);
    // A link out of the collection is not followed: the help stays within its own pages.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("qthelp") || url.isRelative())
            m_browser->setSource(m_browser->source().resolved(url));
    });
    // With links off the browser only emits anchorClicked; otherwise it would follow links itself,
    // past the check above.
    m_browser->setOpenLinks(false);

    QHelpSearchEngine* search = m_engine->searchEngine();
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this] { m_indexing = true; });
    // The flag is cleared before the signal, so a listener of indexReady() can search at once.
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] {
        m_indexing = false;
        emit indexReady();
        if (!m_pendingSearch.isEmpty())
            runSearch();
    });
    // Set here already, so that a search asked for before indexingStarted arrives waits too.
    m_indexing = true;
    search->reindexDocumentation();
}

HelpViewer::~HelpViewer() {
    m_engine->searchEngine()->cancelIndexing();
    // Qt's help widgets show the engine's models: they go first.
    delete m_tabs;
}

void HelpViewer::buildTabs() {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("HelpTabs"));

    // The engine creates this widget, but adding it to the tabs gives it a new parent, so it is
    // deleted with them.
    QHelpContentWidget* contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("HelpContents"));
    contents->setHeaderHidden(true);
    m_tabs->addTab(contents, QStringLiteral("Содержание"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpViewer::showUrl);
    // The contents are filled in the background: a page shown earlier found no item then and is
    // selected now.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this,
            [this] { syncContentsTo(m_browser->source()); });

    auto* indexPage = new QWidget(m_tabs);
    auto* indexLayout = new QVBoxLayout(indexPage);
    m_indexFilter = new QLineEdit(indexPage);
    m_indexFilter->setObjectName(QStringLiteral("HelpIndexFilter"));
    m_indexFilter->setPlaceholderText(QStringLiteral("Слово для поиска в указателе"));
    QHelpIndexWidget* index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("HelpIndex"));
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index, 1);
    m_tabs->addTab(indexPage, QStringLiteral("Указатель"));
    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { showUrl(link.url); });
    // A keyword with several pages opens the first one; no choice is offered.
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink>& links, const QString&) {
        if (!links.isEmpty())
            showUrl(links.first().url);
    });

    auto* searchPage = new QWidget(m_tabs);
    auto* searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchEngine* search = m_engine->searchEngine();
    QHelpSearchQueryWidget* query = search->queryWidget();
    query->setObjectName(QStringLiteral("HelpSearchQuery"));
    query->setCompactMode(true);
    QHelpSearchResultWidget* results = search->resultWidget();
    results->setObjectName(QStringLiteral("HelpSearchResults"));
    searchLayout->addWidget(query);
    searchLayout->addWidget(results, 1);
    m_tabs->addTab(searchPage, QStringLiteral("Поиск"));
    connect(query, &QHelpSearchQueryWidget::search, this, [this, query] {
        m_pendingSearch = query->searchInput();
        runSearch();
    });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpViewer::showUrl);
}

// Context 4 is looked up as "context-4". Where several pages carry the identifier the first is
// taken; an invalid URL means there is no topic.
QUrl HelpViewer::topicUrl(int context) const {
    const QList<QHelpLink> links = m_engine->documentsForIdentifier(tarvel::help::contextId(context));
    return links.isEmpty() ? QUrl() : links.first().url;
}

QUrl HelpViewer::currentUrl() const {
    return m_browser->source();
}

void HelpViewer::showUrl(const QUrl& url) {
    if (url.isValid())
        m_browser->setSource(url);
}

// A page that is not in the contents leaves the selection as it was. Setting the current item does
// not activate its link, so this does not lead back to showUrl().
void HelpViewer::syncContentsTo(const QUrl& page) {
    QHelpContentWidget* contents = m_engine->contentWidget();
    const QModelIndex item = contents->indexOf(page);
    if (item.isValid()) {
        contents->setCurrentIndex(item);
        contents->scrollTo(item);
    }
}

// The topic is looked up first, so on false both the page and the tab stay as they were.
bool HelpViewer::showTopic(int context) {
    const QUrl url = topicUrl(context);
    if (!url.isValid())
        return false;
    showUrl(url);
    m_tabs->setCurrentIndex(0);
    return true;
}

// Without a page for "start" the browser keeps its page, but the contents tab still comes to the
// front.
void HelpViewer::showContents() {
    const QList<QHelpLink> start = m_engine->documentsForIdentifier(QStringLiteral("start"));
    if (!start.isEmpty())
        showUrl(start.first().url);
    m_tabs->setCurrentIndex(0);
}

void HelpViewer::showSearch(const QString& text) {
    // Tabs are numbered in the order buildTabs() adds them: 0 contents, 1 index, 2 search.
    m_tabs->setCurrentIndex(2);
    m_engine->searchEngine()->queryWidget()->setSearchInput(text);
    m_pendingSearch = text;
    runSearch();
}

// There is one waiting text, so a newer search replaces an older one that has not run yet.
void HelpViewer::runSearch() {
    // Before the index is built a search finds nothing: it waits for the index.
    if (m_indexing || m_pendingSearch.isEmpty())
        return;
    m_engine->searchEngine()->search(m_pendingSearch);
    // Cleared so that a later indexingFinished does not repeat the search.
    m_pendingSearch.clear();
}
