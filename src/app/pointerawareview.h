#pragma once

#include <QAbstractItemModel>
#include <QScrollBar>
#include <QWidget>

// An item view that looks for the pointer after a scroll only while the pointer is over it.
//
// Qt's item views ask where the pointer is after every move of a scroll bar, to move the hover
// highlight under a pointer that stayed put while the rows moved. On X11 each ask is a round trip
// to the display server, and the directory tree and the lists scroll several times while the
// window first comes up, each time waiting for the server to finish drawing what went before.
// Qt already knows from enter and leave events whether the pointer is over the viewport; when it
// is not, the ask would only find it outside and change nothing. Only the model's fetching of
// more rows at the scroll's end is kept then.
template <class View>
class PointerAwareView : public View {
public:
    using View::View;

protected:
    void verticalScrollbarValueChanged(int value) override
    {
        if (this->viewport()->underMouse())
            View::verticalScrollbarValueChanged(value);
        else
            fetchMoreAtEnd(this->verticalScrollBar(), value);
    }

    void horizontalScrollbarValueChanged(int value) override
    {
        if (this->viewport()->underMouse())
            View::horizontalScrollbarValueChanged(value);
        else
            fetchMoreAtEnd(this->horizontalScrollBar(), value);
    }

private:
    void fetchMoreAtEnd(const QScrollBar* bar, int value)
    {
        QAbstractItemModel* model = this->model();
        if (model && bar->maximum() == value && model->canFetchMore(this->rootIndex()))
            model->fetchMore(this->rootIndex());
    }
};
