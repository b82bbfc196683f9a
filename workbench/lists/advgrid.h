#pragma once
#include <QTableWidget>
#include <QTreeWidget>

// (Placeholder: the grid and list view of the engine lists replace this.)
class TAdvStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TAdvStringGrid(QWidget *parent = nullptr) : QTableWidget(parent) {}
};

class TAdvListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TAdvListView(QWidget *parent = nullptr) : QTreeWidget(parent) {}
};
