#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;

// A picture with its caption beneath, clicked through a transparent area that
// lies over both and shows the picture buttons' own mouse cursor. The area
// carries the button's name, so it is what a click finds.
class PictureButton : public QWidget
{
    Q_OBJECT
public:
    PictureButton(const QString& clickAreaName, const QIcon& picture, const QString& caption,
                  QWidget* parent = nullptr);

    QWidget* clickArea() const { return m_area; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_area;
};

// The pointing hand shown over picture buttons.
QCursor pictureButtonCursor();
