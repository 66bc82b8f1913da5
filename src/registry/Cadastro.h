// The shape every master-data screen shares (list with search and sort by title, editor with
// save and cancel, rights, numbering, print, guarded delete), stated once; a screen describes
// only its table, columns, messages and differences in a Definicao and, when it must, in the
// overridable steps of Cadastro.
#pragma once

#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"

#include <QString>
#include <QVector>

#include <functional>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace registry {

// True when the company searches texts anywhere in them ("%" before the typed text) instead of
// from their start (EMPRESA.PESQUISA_POR_PARTE of the current company).
bool PesquisaPorParte(core::TDados &dados);

// How the search box filters on a column of the list.
enum class Busca {
    Codigo,      // column = the typed number (only digits can be typed)
    CodigoTexto, // text column = the typed digits (only digits can be typed)
    Parte,       // LIKE P + text + "%", P = "%" when the company searches anywhere (PESQUISA_POR_PARTE)
    Inicio,      // LIKE text + "%", whatever the company says
    MaiorIgual,  // column >= the typed number, "," read as the decimal point
    Nenhuma,     // the column is chosen but neither filters nor orders
};

struct ColunaLista {
    ColunaLista() = default;
    ColunaLista(QString campo_, QString titulo_, Busca busca_ = Busca::Parte, int largura_ = 120, QString formato_ = {},
                bool checkBox_ = false)
        : campo(std::move(campo_)), titulo(std::move(titulo_)), busca(busca_), largura(largura_), formato(std::move(formato_)),
          checkBox(checkBox_)
    {
    }
    QString campo;
    QString titulo;      // plain caption; the chosen column shows ">>" + it in bold
    Busca busca = Busca::Parte;
    int largura = 120;
    QString formato;     // display format of numbers ("#,##0.00"); empty: plain
    bool checkBox = false;
};

// How a new row gets its key.
enum class Chave {
    Numerada, // the next number, shown at "Novo" and taken again when the row is posted
    Digitada, // typed by the user
};

// What Ctrl+Del does on the list.
enum class CtrlDel {
    Engolida, // nothing: the grid never deletes by itself
    Grade,    // the grid's own yes/no question, then the row is deleted
};

struct Definicao {
    QString caption;
    QString componente;       // the form's name under which its rights are kept ("frmGrupo")
    QString menu;             // key stored in TDados::aMenu at creation; empty keeps the caller's
    bool direitos = true;     // false: "Novo" and "Alterar" always offered
    QString tabela;           // table written and numbered
    QString campoChave = QStringLiteral("CODIGO");
    // List statement with "/*where*/"; a company-bound one has ":id" and its filters start with " and".
    QString modelo;
    bool porEmpresa = false;
    QVector<ColunaLista> colunas;
    Chave chave = Chave::Numerada;
    QString campoNome = QStringLiteral("DESCRICAO");
    QString msgNome = QStringLiteral("Digite o Descrição!");
    QString relatorio;        // "RelGrupo.fr3" in Relatorio
    QString datasetRelatorio; // "frxDBGrupo"
    CtrlDel ctrlDel = CtrlDel::Engolida;
    bool excluiComDel = false;        // Del asks confirmation and a supervisor, then deletes
    QString msgExclusaoRecusada;      // shown when the database refuses that delete
    bool escSaiDaLista = false;       // Esc on the list closes the screen
    QString perguntaAoCancelar;       // asked (Yes/No) before Esc discards an edit; empty: no question
};

class Cadastro {
public:
    enum Pagina { Lista = 0, Editor = 1 };

    // `lista` is the data module's shared query of the table: the row current when the screen
    // closes is the caller's choice.
    Cadastro(core::TDados &dados, db::Query &lista, Definicao definicao);
    virtual ~Cadastro();
    Cadastro(const Cadastro &) = delete;
    Cadastro &operator=(const Cadastro &) = delete;

    const Definicao &definicao() const { return m_def; }
    db::Query &lista() const { return m_lista; }
    core::TDados &dados() const { return m_dados; }

    // Screen state the form shows.
    int idx = 0;                          // search and order column
    QString vOrdem = QStringLiteral("asc");
    int pagina = Lista;
    QString edtLoc;                       // the search text
    QString captionLocalizar = QStringLiteral("F6 | Localizar ");
    bool bbNovoVisivel = false;
    bool bbAlterarVisivel = false;
    bool btnImpHabilitado = true;
    // The control the last handler wants focused: "edtLoc", or an editor field's name.
    QString foco;

    // The supervisor's approval, installed by the form (the approval dialog).
    std::function<bool()> aprovaSupervisor;

    // Handlers.
    void FormCreate();
    void FormShow();
    void DBGrid1TitleClick(int coluna);
    void edtLocChange(const QString &texto);
    // True when `c` may be typed into the search box.
    bool edtLocKeyPress(QChar c) const;
    virtual void localiza();
    bool bbNovoClick();
    bool bbAlterarClick();
    // True when the row was stored (or nothing was being edited); false keeps the editor.
    bool btnGravarClick();
    // False when the user chose to keep editing.
    bool btnCancelarClick();
    void btnImpClick();
    // Loads the screen's template into `relatorio` with the list and the company as its datasets.
    void preparaRelatorio(report::Report &relatorio);
    // Del on the list: confirmation, supervisor, delete. True when a row was deleted.
    bool excluiRegistro();
    // Ctrl+Del on the list when the screen leaves it to the grid. True when a row was deleted.
    bool excluiPelaGrade();

    // Whether the rights row allows it ('S'); a user without a row has none.
    bool direito(const QString &flag) const;
    // The current company's CODIGO.
    int empresa() const;
    // The grid title of column `c` as it shows now (">>" marks the chosen one).
    QString titulo(int c) const;
    // The field focused when the editor opens.
    virtual QString focoEditor() const { return QStringLiteral("Nome"); }

protected:
    // A screen's own defaults of a new row (after the key and before focus).
    virtual void novaLinha(db::Dataset &) {}
    // Runs when an existing row goes into edit.
    virtual void aoEditar(db::Dataset &) {}
    // The checks before the row is posted (the default: the name is filled): show the message,
    // set `foco` and return false to keep the editor.
    virtual bool confere(db::Dataset &linha);
    // Before a delete: false (after showing the reason) keeps the row.
    virtual bool podeExcluir(db::Dataset &) { return true; }
    // The filter clause of column `c` for the search text `t` (not empty).
    virtual db::Clause filtro(int c, const QString &t) const;

    bool editando() const;
    QString conector() const { return m_def.porEmpresa ? QStringLiteral(" and ") : QStringLiteral(" where "); }
    bool pesquisaPorParte() const;

private:
    void numera();
    void posta();
    void habilitaBotoes();
    bool apaga(const QString &recusa);

    core::TDados &m_dados;
    db::Query &m_lista;
    Definicao m_def;
    db::Query m_empresa; // the company of the report's header
};

} // namespace registry
