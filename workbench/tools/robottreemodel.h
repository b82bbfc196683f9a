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
// links of its page. A node holds its caption, its URL (none for a leaf link) and, only once
// its page was fetched, its children, so that a link costs little: a page may bring hundreds
// of thousands of them. A link node whose page has not been fetched shows as expandable
// (hasChildren, canFetchMore) without a child; the window fetches its page when the user
// expands it, and its links then become its children.
class RobotTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int UrlRole = Qt::UserRole; // the node's URL; empty for none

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
    // A start node at the end of the top level, its page taken as fetched.
    QModelIndex addStart(const QString &caption, const QString &url);
    // The node's page is fetched (or was tried): it is no longer expandable without children.
    void markFetched(const QModelIndex &index);
    // Links at the end of the children of parent, in order, all at once.
    void appendLinks(const QModelIndex &parent, const QList<RobotLink> &links);
    // The URLs of parent's children that have not been fetched made anew from their captions,
    // for a page whose base came after its first links.
    void setChildUrls(const QModelIndex &parent, const std::function<QString(const QString &caption)> &urlOf);
    // The node and everything under it go, their memory with them.
    void removeNode(const QModelIndex &index);
    // Link nodes in the tree (start nodes not counted).
    qsizetype linkCount() const { return m_links; }

private:
    struct Node;
    Node *nodeOf(const QModelIndex &index) const;
    static qsizetype linksIn(const Node &node);

    std::unique_ptr<Node> m_root;
    qsizetype m_links = 0;
};
