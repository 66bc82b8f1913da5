// The activity indicator of Brimsel's window: a sector that turns while a run is busy.
#pragma once

#include <QWidget>

class QTimer;

namespace docsync {

class Indicador : public QWidget {
    Q_OBJECT
public:
    explicit Indicador(QWidget *parent = nullptr);
    void setAnimate(bool on);
    bool animate() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_angulo = 0;
};

// The program's two icon images (the tray cycles them while the window is minimised).
QIcon iconeBrimsel(int quadro);

} // namespace docsync
