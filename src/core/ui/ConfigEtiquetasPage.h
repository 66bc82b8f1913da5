// The "Etiquetas" tab of the settings window: the layout list, the layout editor with its field
// rows, the preview of the sample labels and the test print.
#pragma once

#include <QWidget>

#include <memory>

namespace core {
class ConfigEtiquetas;
}
namespace ui {
class DataSource;
class Grid;
}
class QPushButton;
class QStackedWidget;

namespace coreui {

class PreviaEtiquetas;

class ConfigEtiquetasPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigEtiquetasPage(core::ConfigEtiquetas &logica, QWidget *parent = nullptr);
    ~ConfigEtiquetasPage() override;

    QStackedWidget *paginas;
    ui::Grid *gradeEtiquetas;
    ui::Grid *gradeCampos;
    QPushButton *bbNovo, *bbAlterar, *BtnGravaEtq, *Button4, *btnImprimir;
    PreviaEtiquetas *previa;

    // After the logic changed the rows or the page: the controls follow.
    void atualiza();
    // Writes what is being typed into the rows (before the settings screen saves).
    void gravaEdicao();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void acao(const std::function<void()> &f);

    core::ConfigEtiquetas &m_logica;
    std::unique_ptr<ui::DataSource> m_etiqueta, m_campos;
};

} // namespace coreui
