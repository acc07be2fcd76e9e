#pragma once

#include <QTabWidget>

// A page control whose pages fill it up to its edges, without a frame around them.
class TPageControlEx : public QTabWidget
{
    Q_OBJECT
public:
    explicit TPageControlEx(QWidget *parent = nullptr);
};
