// The report-parameter form: the choices of a management report (lookups whose row of code 0
// stands for "all", a period, fixed option lists, typed numbers), the queries they fill, the
// template of Relatorio and the variables the form answers. Every member derives from it and
// only says what its run selects.
#pragma once

#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/report/DataSource.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace bookkeeping {

// A lookup over CODIGO and one shown field; the list holds the real rows and the row of code 0
// ("<todas as empresas>") that stands for every row.
class Lookup {
public:
    Lookup(db::Connection &conexao, QString nome, QString rotulo, QString campo, QString sql);

    QString nome;   // the component's name ("cbEmpresa")
    QString rotulo; // the caption beside it
    QString campo;  // the field shown
    db::Query lista;
    int codigo = 0;
    bool visivel = true;

    void abre();
    // The shown text of the chosen row; empty when the code is not in the list.
    QString texto();
    bool escolhido() const { return codigo != 0; }

    // "SELECT CODIGO, <campo> FROM (<reais> UNION SELECT 0, '<todos>' from RDB$DATABASE) ..."
    static QString comTodos(const QString &reais, const QString &campo, const QString &todos, const QString &ordem);
};

// A list of fixed texts ("Tipo": "Resumido", "Detalhado").
struct Opcao {
    QString nome, rotulo;
    QStringList itens;
    QString valor;
    bool visivel = true;
};

// A typed value ("Quantidade", "Margem").
struct Campo {
    QString nome, rotulo, valor;
    bool visivel = true;
};

class TParRelatorio {
public:
    TParRelatorio(core::TDados &dados, QString nomeClasse, QString caption);
    virtual ~TParRelatorio();
    TParRelatorio(const TParRelatorio &) = delete;
    TParRelatorio &operator=(const TParRelatorio &) = delete;

    const QString NomeClasse; // the form's class name, the window's object name
    QString Caption;

    // The period: two pickers, or one date ("Data"), and the "Informar Periodo" box where the
    // member has one.
    bool periodoVisivel = true;
    bool umaData = false;
    QString rotuloData = QStringLiteral("Data");
    bool chkPeriodoVisivel = false;
    bool chkPeriodo = false;
    QDate MaskInicio, MaskFim;
    QString nota; // a note label under the choices

    std::vector<std::unique_ptr<Lookup>> lookups;
    std::vector<Opcao> opcoes;
    std::vector<Campo> campos;

    Lookup &lookup(const QString &nome);
    Opcao &opcao(const QString &nome);
    Campo &campo(const QString &nome);

    // Opens the lookups, all of them on "all", and sets the default period.
    virtual void FormCreate();
    // Records the form as the data module's current form; members without the step override it.
    virtual void FormActivate();
    // Leaving the start picker; the members whose end follows the start's month say so.
    virtual void MaskInicioExit() {}
    // A choice was changed (the lookup's or option's name); the members that reload a list on it
    // say so.
    // The three product boxes (code, reference, description) follow one another.
    virtual void escolhaMudou(const QString &nome);

    // F4 / "F4 | Imprimir": builds and opens the queries, then previews the template. A member
    // that finds nothing to show says so and shows no preview.
    void btnImprimirClick();
    // The queries of a run, opened; false when there is nothing to preview.
    bool executa();
    // Loads the template of the last executa() with its datasets, frxDBEmpresa and the variables.
    void prepara(report::Report &relatorio);

    // What the last run chose: the template's file name, the datasets by the names the
    // templates read, and the variables the form answers.
    QString Modelo;
    std::vector<std::pair<QString, report::DataSourcePtr>> Datasets;
    QVariantMap Variaveis;
    // A variable's value; an invalid QVariant for names the form does not answer.
    QVariant frxReportGetValue(const QString &nome) const;

    // The path loadFromFile is given: "\Relatorio\" and the file name.
    static QString caminhoModelo(const QString &arquivo);
    static QDate inicioDoMes();
    static QDate fimDoMes(const QDate &dia);
    // The system's short date text.
    static QString dataCurta(const QDate &dia);

protected:
    // Sets the queries' text and parameters, opens them and fills Modelo, Datasets and Variaveis;
    // false when there is nothing to preview (after the member's message).
    virtual bool monta() = 0;
    // The detail links of the member's datasets, when it has them.
    virtual void liga(report::Report &relatorio) { (void)relatorio; }

    Lookup &novoLookup(const QString &nome, const QString &rotulo, const QString &campo, const QString &sql);
    Opcao &novaOpcao(const QString &nome, const QString &rotulo, const QStringList &itens);
    Campo &novoCampo(const QString &nome, const QString &rotulo, const QString &valor);
    void dataset(const QString &nome, db::Dataset &ds);
    void dataset(const QString &nome, report::DataSourcePtr fonte);

    // " AND <coluna>=:<param>" with the lookup's code when a row other than "all" is chosen.
    static db::Clause igual(const QString &texto, const QString &param, const QVariant &valor);
    // The query's text from `sql` with its markers replaced, parameters bound; opened.
    static void abre(db::Query &q, const QString &sql, const std::map<QString, db::Clause> &clausulas,
                     const QVariantMap &params = {});

    // The usual lookups of the members.
    Lookup &lookupEmpresa(const QString &nome = QStringLiteral("cbEmpresa"));
    Lookup &lookupVendedor(const QString &nome, const QString &todos);
    Lookup &lookupCliente(const QString &nome, const QString &todos);
    // The product by code (cbCodigo), by reference (cbRef) and by description (cbProduto).
    void lookupsProduto(const QString &todasReferencias, const QString &todosProdutos);
    // The chosen product (the description box's key); 0 for all.
    int produto();

    // The period of a form with "Informar Periodo": the pickers when it is ticked, else `de`..`ate`.
    QDate inicio(const QDate &de) const { return chkPeriodo ? MaskInicio : de; }
    QDate fim(const QDate &ate) const { return chkPeriodo ? MaskFim : ate; }
    // The end picker at the last day of the start's month.
    void fimNoMesDoInicio() { MaskFim = fimDoMes(MaskInicio); }

    int empresaAtual() const;

    core::TDados &m_dados;
};

} // namespace bookkeeping
