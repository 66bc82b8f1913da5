// TfrmPessoas: the list of every person of every company, searched in a background task (the
// latest search wins), filtered by role and status tabs; it creates the final consumer on an
// empty table and never deletes it nor a person with sales. The editor is TfrmCadPessoa.
#pragma once

#include "registry/Cadastro.h"

#include <QObject>
#include <QThreadPool>

#include <functional>

namespace registry {

class TfrmPessoas : public Cadastro {
public:
    explicit TfrmPessoas(core::TDados &dados);
    ~TfrmPessoas() override;

    // Tabs: roles (0 Clientes ... 5 Todos) and status (0 Ativos, 1 Inativos, 2 Todos).
    int TabSet1 = 0;
    int TabSet2 = 0;
    static QStringList papeis();
    static QStringList situacoes();
    bool btnAtualizarHabilitado = true;
    // Told on the window thread each time a search's result is shown (the window refreshes).
    std::function<void()> listaMostrada;

    // Handlers.
    void FormShow();
    void TabSet1Change(int aba);
    void TabSet2Click(int aba);
    void localiza() override;
    // "F2 | Novo": a new row with the list's defaults; true when the editor must be shown.
    bool cxNovoClick();
    // "F3 | Alterar": the current row into edit; true when the editor must be shown.
    bool cxAlterarClick();
    // After the editor closed (also after an error).
    void aposEditor();
    // "F5 | Atualizar": searches again and stays on the same person when it is still listed.
    void cxAtualizarClick();
    // Del: confirmation, supervisor, then the refusals; true when the person was deleted.
    bool excluiPessoa();
    // The report's PARAMETRO: what the printed list shows.
    QString frxReportGetValue() const;
    // "F4 | Imprimir": the list, the company and PARAMETRO; an empty list is said, not printed.
    void cxImprimirClick();
    void preparaRelatorioPessoas(report::Report &relatorio);

    // Searches whose result has not reached the list yet.
    bool buscaPendente() const { return m_entregue != m_geracao; }
    // Waits for the background searches and delivers their results (tests, benchmark).
    void aguardaBusca();

private:
    void entrega(quint64 geracao, const db::Clause &clausula);
    void criaConsumidorFinal();

    QObject m_contexto;            // delivers results on the window thread
    QThreadPool m_tarefas;         // the searches' clause building
    quint64 m_geracao = 0;         // the latest search started
    quint64 m_entregue = 0;        // the latest search delivered (or superseded)
    std::function<void()> m_aposEntrega; // runs once the latest search is shown
};

} // namespace registry
