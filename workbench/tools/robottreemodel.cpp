// The link tree of the robot path analysis: compact nodes behind an item model of our own.
#include "robottreemodel.h"

// One node. Its children exist only once its page was fetched; its URL is the wire form, which
// is ASCII but for an international host name, kept as UTF-8.
struct RobotTreeModel::Node
{
    Node *parent = nullptr;
    QString caption;
    QByteArray url;
    std::unique_ptr<std::vector<std::unique_ptr<Node>>> children;
    int row = 0;
    bool unfetched = false;

    int childCount() const { return children ? int(children->size()) : 0; }
    Node *child(int row) const { return (*children)[size_t(row)].get(); }
    std::vector<std::unique_ptr<Node>> &ownChildren()
    {
        if (!children)
            children = std::make_unique<std::vector<std::unique_ptr<Node>>>();
        return *children;
    }
};

RobotTreeModel::RobotTreeModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

RobotTreeModel::~RobotTreeModel() = default;

RobotTreeModel::Node *RobotTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex RobotTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *owner = nodeOf(parent);
    if (column != 0 || row < 0 || row >= owner->childCount())
        return {};
    return createIndex(row, 0, owner->child(row));
}

QModelIndex RobotTreeModel::parent(const QModelIndex &child) const
{
    const Node *up = child.isValid() ? nodeOf(child)->parent : nullptr;
    if (!up || up == m_root.get())
        return {};
    return createIndex(up->row, 0, const_cast<Node *>(up));
}

int RobotTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : nodeOf(parent)->childCount();
}

int RobotTreeModel::columnCount(const QModelIndex &) const { return 1; }

QVariant RobotTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return nodeOf(index)->caption;
    if (role == UrlRole)
        return url(index);
    return {};
}

bool RobotTreeModel::hasChildren(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    return node->unfetched || node->childCount() > 0;
}

bool RobotTreeModel::canFetchMore(const QModelIndex &parent) const { return parent.isValid() && nodeOf(parent)->unfetched; }

void RobotTreeModel::fetchMore(const QModelIndex &) {}

QString RobotTreeModel::url(const QModelIndex &index) const
{
    return index.isValid() ? QString::fromUtf8(nodeOf(index)->url) : QString();
}

QModelIndex RobotTreeModel::addStart(const QString &caption, const QString &url)
{
    auto &top = m_root->ownChildren();
    const int row = int(top.size());
    beginInsertRows({}, row, row);
    auto node = std::make_unique<Node>();
    node->parent = m_root.get();
    node->caption = caption;
    node->url = url.toUtf8();
    node->row = row;
    top.push_back(std::move(node));
    endInsertRows();
    return index(row, 0);
}

void RobotTreeModel::markFetched(const QModelIndex &index)
{
    Node *node = nodeOf(index);
    if (!index.isValid() || !node->unfetched)
        return;
    node->unfetched = false;
    emit dataChanged(index, index); // the view learns that it may have no children now
}

void RobotTreeModel::appendLinks(const QModelIndex &parent, const QList<RobotLink> &links)
{
    if (links.isEmpty())
        return;
    Node *owner = nodeOf(parent);
    auto &children = owner->ownChildren();
    const int first = int(children.size());
    beginInsertRows(parent, first, first + int(links.size()) - 1);
    for (const RobotLink &link : links) {
        auto node = std::make_unique<Node>();
        node->parent = owner;
        node->caption = link.caption;
        node->url = link.url.toUtf8();
        node->row = int(children.size());
        node->unfetched = !link.isLeaf();
        children.push_back(std::move(node));
    }
    m_links += links.size();
    endInsertRows();
}

void RobotTreeModel::setChildUrls(const QModelIndex &parent, const std::function<QString(const QString &)> &urlOf)
{
    Node *owner = nodeOf(parent);
    const int count = owner->childCount();
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i) {
        Node *node = owner->child(i);
        if (!node->unfetched && !node->url.isEmpty())
            continue; // its page was read against the URL it has
        node->url = urlOf(node->caption).toUtf8();
        node->unfetched = !node->url.isEmpty();
    }
    emit dataChanged(index(0, 0, parent), index(count - 1, 0, parent));
}

qsizetype RobotTreeModel::linksIn(const Node &node)
{
    qsizetype count = node.parent && node.parent->parent ? 1 : 0; // start nodes are no links
    for (int i = 0; i < node.childCount(); ++i)
        count += linksIn(*node.child(i));
    return count;
}

void RobotTreeModel::removeNode(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    Node *node = nodeOf(index);
    Node *owner = node->parent;
    const int row = node->row;
    beginRemoveRows(index.parent(), row, row);
    m_links -= linksIn(*node);
    auto &siblings = *owner->children;
    siblings.erase(siblings.begin() + row);
    for (size_t i = size_t(row); i < siblings.size(); ++i)
        siblings[i]->row = int(i);
    endRemoveRows();
}
