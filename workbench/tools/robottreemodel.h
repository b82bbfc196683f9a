// The link tree of the robot path analysis: compact nodes behind an item model of our own.
#pragma once
#include "robotlinks.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The nodes of the robot's link tree: start nodes at the top level, and under each node the
// links of its page. A node holds its caption and, only once its page was fetched, its children
// with the base URL they resolve against, held once for all of them: a link costs about its
// caption, whatever the length of the base, and a page may bring hundreds of thousands of them.
// A link's URL is made from its caption and that base when it is asked for. A start node's URL
// is its caption. A link node whose page has not been fetched shows as expandable (hasChildren,
// canFetchMore) without a child; the window fetches its page when the user expands it, and its
// links then become its children.
class RobotTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int UrlRole = Qt::UserRole; // the node's URL; empty for none

    // A link to add: its caption, and whether it leads to a page to fetch under its base.
    struct NewLink
    {
        QString caption;
        bool leadsToPage = false;
    };

    explicit RobotTreeModel(QObject *parent = nullptr);
    ~RobotTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    // True for a link node whose page has not been fetched.
    bool canFetchMore(const QModelIndex &parent) const override;
    // Nothing: the view asks while it lays out an expanded node, and a fetch waits for the
    // network, which a layout must not. The window fetches once the view is done.
    void fetchMore(const QModelIndex &parent) override;

    QString url(const QModelIndex &index) const;
    // A start node at the end of the top level, its page taken as fetched; its URL is its caption.
    QModelIndex addStart(const QString &text);
    // The node's page is fetched (or was tried): it is no longer expandable without children.
    void markFetched(const QModelIndex &index);
    // Links at the end of the children of parent, in order, all at once; base is what they
    // resolve against, the same for every link of a page.
    void appendLinks(const QModelIndex &parent, const QString &base, const QList<NewLink> &links);
    // A new base for parent's children, for a page whose base came after its first links: whether
    // each leads to a page is asked anew from its caption. Children whose page was fetched keep
    // what they had; none can be while their parent's page still arrives.
    void setChildBase(const QModelIndex &parent, const QString &base, const std::function<bool(const QString &caption)> &leadsToPage);
    // The node and everything under it go, their memory with them.
    void removeNode(const QModelIndex &index);
    // Link nodes in the tree (start nodes not counted).
    qsizetype linkCount() const { return m_links; }
    // About the bytes the tree holds: its nodes, their captions and the bases of their links.
    qsizetype heldBytes() const { return m_bytes; }
    // What a link with this caption adds to heldBytes.
    static qsizetype linkCost(const QString &caption);
    // What appending links of this base under parent adds to heldBytes besides the links.
    qsizetype baseCost(const QModelIndex &parent, const QString &base) const;

private:
    struct Node;
    struct Children;
    Node *nodeOf(const QModelIndex &index) const;
    // Parent's children resolve against base from now on; its bytes are counted once.
    void holdBase(const QModelIndex &parent, const QString &base);
    static void count(const Node &node, qsizetype &links, qsizetype &bytes);

    std::unique_ptr<Node> m_root;
    qsizetype m_links = 0;
    qsizetype m_bytes = 0;
};
