#pragma once
#include <QStringList>

// (Placeholder: the work buffer of the head reader replaces this.)
class WorkBuffer
{
public:
    QStringList Lines;
};
