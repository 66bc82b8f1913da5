// The window part the sales, return and receipt lists share over TBuscaLista: the filter group
// "F12 Filtro" (period, "Filtrar Período", the search label and box), the grid with its column
// titles, the total, the button bar and the print panel.
#pragma once

#include "platform/ui/ListaForm.h"

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orders {
class TBuscaLista;
}

namespace ordersui {

class ListaPeriodoForm : public ui::ListaForm {
    Q_OBJECT
public:
    QLineEdit *maskInicio, *maskFim;
    QPushButton *btnFiltrar;
    QLabel *lblLocalizar, *lblTotal;
    ui::Grid *DBGrid1 = nullptr;
    QGroupBox *pnlImpressao = nullptr;

protected:
    // `filtra` reads the list again (the logic's own filter); `aceita` (when given) refuses the
    // printable keys the search column does not take.
    ListaPeriodoForm(orders::TBuscaLista &busca, db::Dataset &lista, std::function<void()> filtra, QWidget *parent,
                     std::function<bool(QChar)> aceita = {});

    // The grid on the list's columns, the title click choosing the search column.
    void criaGrade(db::Dataset &lista, const QString &nome, std::function<void(int)> aoClicar);
    // The total under the grid after `legenda`.
    void criaTotal(const QString &legenda);
    // The print panel with "Visualizar", "Bobina" and "Sair".
    void criaImpressao(const QString &titulo, std::function<void()> visualizar, std::function<void()> bobina, std::function<void()> sair);
    QPushButton *botao(const QString &texto, const QString &nome, std::function<void()> acao);
    void readState() override;
    // The period, search, titles and total; each list adds its own.
    void mostraBuscaEGrade(const QString &total, bool impressaoVisivel);

    orders::TBuscaLista &m_buscaLista;
    QHBoxLayout *m_barra;
    QVBoxLayout *m_raiz;
    QGroupBox *m_filtro;
    bool m_mostrado = false;
};

} // namespace ordersui
