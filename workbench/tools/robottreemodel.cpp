// The link tree of the robot path analysis: compact nodes behind an item model of our own.
#include "robottreemodel.h"

// The children of a node whose page was fetched, and the base URL of that page's links.
struct RobotTreeModel::Children
{
    // Owned children. A node's row always equals its place in this vector, because removeNode
    // renumbers the rows that follow an erased one.
    std::vector<std::unique_ptr<Node>> nodes;
    // Held once for all the siblings. url() joins each link's caption with it, so a link node
    // stores no URL of its own.
    QString base;
};

// One node. A link's URL is not kept: it would be as long as the base it resolves against.
struct RobotTreeModel::Node
{
    // Back pointer to the owning node. For start nodes it is m_root, which parent() turns into an
    // invalid index.
    Node *parent = nullptr;
    QString caption;
    std::unique_ptr<Children> children;
    // Needed by parent(), which builds the parent's index from the row the parent keeps rather
    // than by searching its siblings.
    int row = 0;
    bool start = false;       // a start node, whose URL is its caption
    bool leadsToPage = false; // a link with a URL
    // Set only for links that lead to a page. Until markFetched clears it, hasChildren reports
    // true with zero children, so the view draws an expander.
    bool unfetched = false;

    int childCount() const { return children ? int(children->nodes.size()) : 0; }
    // Unchecked: children must exist and row must be in range. index() checks the range before
    // calling it.
    Node *child(int row) const { return children->nodes[size_t(row)].get(); }
};

namespace {
// A string's bytes with the allocation's own.
qsizetype textCost(const QString &text) { return text.isEmpty() ? 0 : 2 * text.capacity() + 32; }
} // namespace

// The root is never shown. An invalid index maps to it through nodeOf, so the top-level start
// nodes are its children.
RobotTreeModel::RobotTreeModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

RobotTreeModel::~RobotTreeModel() = default;

RobotTreeModel::Node *RobotTreeModel::nodeOf(const QModelIndex &index) const
{
    // Every index this model creates carries its Node pointer, so the cast recovers the node
    // directly.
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
    // A node whose parent is the root is top-level, so its parent index is the invalid one.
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
    const Node *node = nodeOf(index);
    if (!index.isValid() || (!node->start && !node->leadsToPage))
        return {};
    // A link node that leads to a page was added by appendLinks, which always creates the parent's
    // Children, so dereferencing children here is sound.
    return node->start ? node->caption : robotLinkUrl(node->caption, node->parent->children->base);
}

qsizetype RobotTreeModel::linkCost(const QString &caption)
{
    // The node, the pointer to it among its siblings and the allocation's own bytes.
    return qsizetype(sizeof(Node) + sizeof(std::unique_ptr<Node>)) + 16 + textCost(caption);
}

qsizetype RobotTreeModel::baseCost(const QModelIndex &parent, const QString &base) const
{
    const Children *held = nodeOf(parent)->children.get();
    // Comparing the shared data first skips a string compare when the base is the very same
    // QString. An equal base adds nothing.
    if (held && (held->base.isSharedWith(base) || held->base == base))
        return 0;
    // With no Children yet the cost is the base text plus the struct. With a Children already
    // present it is the difference from the old base. For example, a new base of capacity 40
    // replacing one of capacity 30 adds (112) minus (92), which is 20.
    return textCost(base) + (held ? -textCost(held->base) : qsizetype(sizeof(Children)) + 16);
}

void RobotTreeModel::holdBase(const QModelIndex &parent, const QString &base)
{
    Node *owner = nodeOf(parent);
    // The cost is computed before the base is replaced, since baseCost compares against the
    // current one.
    m_bytes += baseCost(parent, base);
    if (!owner->children)
        owner->children = std::make_unique<Children>();
    if (!owner->children->base.isSharedWith(base) && owner->children->base != base)
        owner->children->base = base;
}

QModelIndex RobotTreeModel::addStart(const QString &text)
{
    if (!m_root->children)
        m_root->children = std::make_unique<Children>();
    auto &top = m_root->children->nodes;
    const int row = int(top.size());
    beginInsertRows({}, row, row);
    auto node = std::make_unique<Node>();
    node->parent = m_root.get();
    node->caption = text;
    node->start = true;
    node->row = row;
    const size_t capacity = top.capacity();
    top.push_back(std::move(node));
    // Slots gained by the vector's reallocation are counted, so heldBytes follows capacity rather
    // than size.
    m_bytes += linkCost(text) + qsizetype((top.capacity() - capacity) * sizeof(std::unique_ptr<Node>));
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

void RobotTreeModel::appendLinks(const QModelIndex &parent, const QString &base, const QList<NewLink> &links)
{
    if (links.isEmpty())
        return;
    Node *owner = nodeOf(parent);
    holdBase(parent, base);
    auto &children = owner->children->nodes;
    const int first = int(children.size());
    const size_t capacity = children.capacity();
    // With 3 existing children and 2 links, rows 3 to 4 are announced before any push_back, as the
    // model protocol requires.
    beginInsertRows(parent, first, first + int(links.size()) - 1);
    for (const NewLink &link : links) {
        auto node = std::make_unique<Node>();
        node->parent = owner;
        node->caption = link.caption;
        node->row = int(children.size());
        node->leadsToPage = link.leadsToPage;
        // A link that leads to a page starts out expandable until its page is fetched.
        node->unfetched = link.leadsToPage;
        m_bytes += linkCost(link.caption);
        children.push_back(std::move(node));
    }
    m_bytes += qsizetype((children.capacity() - capacity) * sizeof(std::unique_ptr<Node>));
    // Only links are counted. addStart leaves m_links alone, and count() skips start nodes when it
    // subtracts.
    m_links += links.size();
    endInsertRows();
}

void RobotTreeModel::setChildBase(const QModelIndex &parent, const QString &base, const std::function<bool(const QString &)> &leadsToPage)
{
    Node *owner = nodeOf(parent);
    if (!owner->children)
        return;
    holdBase(parent, base);
    const int count = owner->childCount();
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i) {
        Node *node = owner->child(i);
        // A fetched link keeps its URL, because its children were already resolved against the old
        // base.
        if (!node->unfetched && node->leadsToPage)
            continue; // its page was read against the URL it has
        node->leadsToPage = leadsToPage(node->caption);
        node->unfetched = node->leadsToPage;
    }
    emit dataChanged(index(0, 0, parent), index(count - 1, 0, parent));
}

// Recomputes the subtree's links and bytes using the same terms that addStart, appendLinks and
// holdBase added, so removeNode can subtract exactly what was counted.
void RobotTreeModel::count(const Node &node, qsizetype &links, qsizetype &bytes)
{
    if (!node.start)
        ++links;
    bytes += linkCost(node.caption);
    if (!node.children)
        return;
    bytes += qsizetype(sizeof(Children)) + 16 + textCost(node.children->base)
           + qsizetype(node.children->nodes.capacity() * sizeof(std::unique_ptr<Node>));
    for (const auto &child : node.children->nodes)
        count(*child, links, bytes);
}

void RobotTreeModel::removeNode(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    Node *node = nodeOf(index);
    Node *owner = node->parent;
    const int row = node->row;
    // Removal is announced before the erase, while the index and its parent are still valid.
    beginRemoveRows(index.parent(), row, row);
    qsizetype links = 0, bytes = 0;
    count(*node, links, bytes);
    // The pointer's place among its siblings stays with them.
    bytes -= qsizetype(sizeof(std::unique_ptr<Node>));
    m_links -= links;
    m_bytes -= bytes;
    auto &siblings = owner->children->nodes;
    // Erasing the unique_ptr frees the node and, recursively, its whole subtree.
    siblings.erase(siblings.begin() + row);
    // Renumbers the later siblings so that index() and parent() stay consistent after the gap
    // closes.
    for (size_t i = size_t(row); i < siblings.size(); ++i)
        siblings[i]->row = int(i);
    endRemoveRows();
}
