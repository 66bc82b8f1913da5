// Base of the list screens: the search box, the status tabs, the grid on the list's dataset,
// the function-key button bar and a refresh that keeps the current row. A screen lays these
// pieces out as it shows them and binds each to one handler of its logic; the logic's state is
// shown back through mostraEstado(), with the controls' own signals ignored meanwhile.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"

#include <QStringList>
#include <QTabBar>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class QHBoxLayout;
class QPushButton;

namespace db {
class Dataset;
}

namespace ui {

class DataSource;
class Edit;

class ListaForm : public Form {
    Q_OBJECT
public:
    explicit ListaForm(QWidget *parent = nullptr);
    ~ListaForm() override;

    // Runs `consulta` (a handler that reads `lista` again) through executaHandler and puts the
    // current row back on the row whose `campoChave` holds what it held before, when the list
    // still holds that row.
    void atualizaMantendoLinha(db::Dataset &lista, const std::function<void()> &consulta,
                               const QString &campoChave = QStringLiteral("CODIGO"));

protected:
    // The search box: an upper-case edit named `nome`; each text the user types reaches
    // `aoDigitar`, never the text the screen shows back from its logic. With `lista`, Up and Down
    // in it move that list's current row; a printable key `aceita` refuses is not typed.
    Edit *criaBusca(QWidget *pai, const QString &nome, std::function<void(const QString &)> aoDigitar,
                    db::Dataset *lista = nullptr, std::function<bool(QChar)> aceita = {});
    // Status tabs (along the bottom edge unless `forma` says otherwise); the tab the user picks
    // reaches `aoMudar`.
    QTabBar *criaAbas(const QStringList &titulos, const QString &nome, std::function<void(int)> aoMudar,
                      QTabBar::Shape forma = QTabBar::RoundedSouth);
    // The read-only grid on `lista`, its selected row bold black on silver. A title click reaches
    // `aoEscolherColuna` (the column that searches and orders), a double click `aoAbrir`.
    Grid *criaGrade(db::Dataset &lista, const QString &nome, const QVector<GridColumn> &colunas,
                    std::function<void(int coluna, const QString &campo)> aoEscolherColuna, std::function<void()> aoAbrir = {});
    // A button of the bar, its caption holding its key ("F2 | Novo").
    QPushButton *criaBotao(QHBoxLayout *barra, const QString &texto, const QString &nome, std::function<void()> acao);

    // The search box's text as the logic holds it, set only when it differs (the cursor stays).
    void mostraBusca(const QString &texto);
    // Marks the grid's column showing `campo` as the search column; its index, -1 when none.
    static int marcaColunaDeBusca(Grid *grade, const QString &campo);

    // True while the screen shows its logic's state: control signals then are not the user's.
    bool mostrandoEstado() const { return m_mostrandoEstado; }
    // The screen's own showing of its logic's state.
    virtual void mostraEstado() = 0;

    void applyState() final;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Edit *m_busca = nullptr;

private:
    std::vector<std::unique_ptr<DataSource>> m_fontes;
    db::Dataset *m_listaDaBusca = nullptr;
    std::function<bool(QChar)> m_aceitaNaBusca;
    bool m_mostrandoEstado = false;
};

} // namespace ui
