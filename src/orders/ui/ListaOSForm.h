// The window both order lists share, over TListaOS: the status tabs, the period and search, the
// grid with its column titles and the total; each list adds its buttons and keys.
#pragma once

#include "platform/ui/ListaForm.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace orders {
class TListaOS;
}
namespace ui {
class Edit;
}

namespace ordersui {

class ListaOSForm : public ui::ListaForm {
    Q_OBJECT
public:
    // Owns `logica`; `partes` are the columns' shares of the screen's width, in percent.
    ListaOSForm(std::unique_ptr<orders::TListaOS> logica, const QVector<int> &partes, QWidget *parent = nullptr);
    ~ListaOSForm() override;

    QTabBar *abas;
    QLineEdit *maskInicio, *maskFim;
    QPushButton *btnFiltrar;
    QLabel *lblLocalizar, *lblTotal, *lblDescricao;
    ui::Grid *DBGrid1;
    // F2 new, F3 change, F4 cancel, F5 refresh, F6 view, F7 print.
    QPushButton *btnNovo, *btnAlterar, *btnCancelar, *btnAtualizar, *btnVisualizar, *btnImprimir;

protected:
    // The six command buttons with these captions, in the bar.
    void criaComandos(const QStringList &legendas);
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void mostraEstado() override;
    orders::TListaOS &lista() { return m_lista; }
    QHBoxLayout *barra() { return m_barra; }
    QVBoxLayout *raiz() { return m_raiz; }

private:
    void colunas();
    std::unique_ptr<orders::TListaOS> m_dono;
    orders::TListaOS &m_lista;
    QVector<int> m_partes;
    bool m_mostrado = false;
    QHBoxLayout *m_barra;
    QVBoxLayout *m_raiz;
};

} // namespace ordersui
