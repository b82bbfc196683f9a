#pragma once
#include <QMainWindow>

class QPlainTextEdit;

// (Placeholder: the report windows replace this.)
class TForm3 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr) : QMainWindow(parent) {}
};

class TForm5 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr) : QMainWindow(parent) {}
};

extern TForm3 *Form3;
extern TForm5 *Form5;
