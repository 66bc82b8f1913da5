// TListaOS: what the service-order list and the clothing-order list share: the period, status
// tabs and search by the selected column over the company's orders, the users' rights on the
// commands (one set for both lists), the supervisor's approval, the refresh that keeps the
// current order, and the cancel with its stock.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace report {
class Report;
}

namespace orders {

class TListaOS {
public:
    // How a column of the list filters: the number equal, a text starting with (or containing,
    // with the company's search by part), the period on a date, a total at least the amount typed.
    enum class Filtro { Igual, Comeca, ComecaOuParte, Periodo, MaiorIgual };
    struct Coluna {
        QString titulo;  // as the title reads when not selected
        QString campo;   // the list's field
        QString coluna;  // the table column it filters and orders by
        Filtro filtro;
    };

    TListaOS(core::TDados &dados, core::TDMEstoque &estoque, std::vector<Coluna> colunas);
    virtual ~TListaOS();
    TListaOS(const TListaOS &) = delete;
    TListaOS &operator=(const TListaOS &) = delete;

    // The rights key of both lists: the clothing list has the same rights as the service list.
    static QString telaDireitos() { return QStringLiteral("frmConsOS"); }
    static QString abaSituacao(int aba); // 0 "Todas" (none), 1 'A', 2 'F', 3 'C'

    // --- Screen state. ---
    int coluna = 0;
    bool crescente = true;
    QString maskInicio, maskFim; // "dd/mm/yyyy"
    QString edtLoc;
    int aba = 0;
    QStringList titulos;
    QString lblLocalizar, lblTotal, lblDescricao;
    bool btnNovoVisivel = false, btnAlterarVisivel = false, btnCancelarVisivel = false;
    bool btnAtualizarHabilitado = true, btnImprimirHabilitado = true, btnVisualizarHabilitado = true;

    db::Query qryOS;

    // Asks a supervisor's approval (sets TDados::vAutorizar); the program installs it.
    std::function<void()> aprovaSupervisor;

    const std::vector<Coluna> &colunas() const { return m_colunas; }
    // The creation: the period from the first of the month to today, the rights read.
    void FormCreate();
    void TitleClick(int i);
    void AtualizaLista();
    void Atualizar();
    int codigoAtual();
    QString situacaoAtual();
    // "Cancelar" (F4), the same for both lists.
    void Cancelar();
    // New, change, view and print, each list's own.
    virtual void Novo() = 0;
    virtual void Alterar() = 0;
    virtual void Visualizar() = 0;
    virtual void Imprimir() = 0;

protected:
    // The list's statement with /*where*/ and /*ordem*/, its rows of company :EMPRESA in the
    // period :DATA1 to :DATA2.
    virtual QString sqlLista() const = 0;
    bool aprovado();
    // A cancelled or an imported order is never changed: the refusal is told, true returned.
    bool alteracaoRecusada(const QString &situacao);
    // Runs `imprime` with the list showing only the current order, the print button disabled.
    void comOrdemAtual(const std::function<void(int codigo)> &imprime);

    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;

private:
    QDate data(const QString &texto) const;
    std::vector<Coluna> m_colunas;
};

} // namespace orders
