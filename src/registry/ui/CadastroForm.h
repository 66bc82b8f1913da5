// The window of the registration-screen pattern: the hidden-tab pages "Lista" (search box, grid,
// buttons) and "Cadastro" (the row's fields, save and cancel), the key map, and the bindings to
// the screen's logic. Each screen's form gives only its editor fields and button captions.
#pragma once

#include "platform/ui/Form.h"

#include <QPair>
#include <QVector>

#include <memory>
#include <vector>

namespace db {
class Dataset;
}
namespace registry {
class Cadastro;
struct Definicao;
} // namespace registry
namespace ui {
struct GridColumn;
class DataSource;
class DatasetModel;
class Edit;
class FieldLink;
class Grid;
} // namespace ui
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace registryui {

// One field of the editor page.
struct CampoEditor {
    // Escolha: fixed items shown as words, storing their values (`opcoes`); Consulta: the rows
    // of `lista` (CODIGO stored, DESCRICAO shown).
    enum class Tipo { Texto, Numero, Check, Cidade, Escolha, Consulta };
    CampoEditor() = default;
    CampoEditor(QString campo_, QString rotulo_, Tipo tipo_ = Tipo::Texto, int maximo_ = 0, bool maiusculo_ = true,
                bool somenteLeitura_ = false, bool somenteNovo_ = false, QString mascara_ = {})
        : campo(std::move(campo_)), rotulo(std::move(rotulo_)), tipo(tipo_), maximo(maximo_), maiusculo(maiusculo_),
          somenteLeitura(somenteLeitura_), somenteNovo(somenteNovo_), mascara(std::move(mascara_))
    {
    }
    QString campo;         // dataset field
    QString rotulo;        // caption; also the name the logic focuses it by
    Tipo tipo = Tipo::Texto;
    int maximo = 0;        // characters (0: no limit)
    bool maiusculo = true;
    // Never typed into (the numbered code); `somenteNovo` lets it be typed on a new row only.
    bool somenteLeitura = false;
    bool somenteNovo = false;
    QString mascara;
    QVector<QPair<QString, QString>> opcoes; // shown text, stored value
    db::Dataset *lista = nullptr;
};

// The buttons' captions; an empty caption leaves the button out.
struct Botoes {
    QString novo = QStringLiteral("F2 | Novo");
    QString alterar = QStringLiteral("F3 | Alterar");
    QString imprimir = QStringLiteral("F4 | Imprimir");
    QString sair;          // a list button that closes the screen ("ESC | Sair")
    QString gravar = QStringLiteral("F5 | Gravar");
    QString cancelar = QStringLiteral("Esc | Cancelar");
    QString dica;          // a hint under the search box
    int teclaImprimir = Qt::Key_F4; // the list page's print key
};

// A key pressed in the search box of a list of the pattern: Up and Down move the list's current
// row, and while the search column is a code only digits are typed. True when the key was taken.
bool teclaNaBusca(registry::Cadastro &logica, QKeyEvent *tecla);

// The list's columns of `definicao` for a list screen that gives each its share of a
// 1000-point width (ten points per unit of the column's width).
QVector<ui::GridColumn> colunasDaLista(const registry::Definicao &definicao);

class CadastroForm : public ui::Form {
    Q_OBJECT
public:
    CadastroForm(registry::Cadastro &logica, const QVector<CampoEditor> &campos, const Botoes &botoes,
                 QWidget *parent = nullptr);
    ~CadastroForm() override;

    registry::Cadastro &logica() const { return m_logica; }

    QStackedWidget *PageControl1;
    QGroupBox *GroupBox1;
    ui::Edit *edtLoc;
    ui::Grid *DBGrid1;
    QPushButton *bbNovo, *bbAlterar, *btnImp, *btnSair = nullptr;
    QPushButton *btnGravar, *btnCancelar;

    // The selected row of the list in bold black on silver (the default: white on grey).
    void selecaoEmNegrito();

    // The editor control captioned `rotulo` (null when none).
    QWidget *campo(const QString &rotulo) const;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *montaLista(const Botoes &botoes);
    QWidget *montaEditor(const QVector<CampoEditor> &campos, const Botoes &botoes);
    QWidget *criaCampo(const CampoEditor &c, QWidget *pai);
    void applyState() override { sincroniza(); }
    void sincroniza();
    QWidget *controleDoFoco(const QString &foco) const;
    void novo();
    void alterar();
    void gravar();
    void cancelar();

    registry::Cadastro &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
    std::unique_ptr<ui::DataSource> m_fonteCidades;
    ui::DatasetModel *m_cidades = nullptr;
    std::vector<std::unique_ptr<ui::DataSource>> m_fontesConsulta;
    int m_teclaImprimir = Qt::Key_F4;
    QVector<CampoEditor> m_campos;
    QVector<QWidget *> m_controles;
    QVector<ui::FieldLink *> m_links;
    bool m_mostrado = false;
    bool m_sincronizando = false;
};

} // namespace registryui
