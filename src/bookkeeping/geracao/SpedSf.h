// TFrmSpedSf: the logic of the dialog "SPED Fiscal (EFD ICMS/IPI) – Escrituração Fiscal Digital".
// F2 stages the month of the company and fills the EFD ICMS/IPI writer from the staging tables
// (blocks 0, C, E, H and 1), then writes Sped/<CNPJ>_SPF_<m><yyyy>.txt; a second tab holds the
// hand-typed card-payment totals of register 1601.
#pragma once

#include "bookkeeping/geracao/GeracaoSped.h"

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include "sped/icms-ipi/DAZuSPEDFiscal.h"

#include <memory>

namespace bookkeeping {

namespace sql {
class LinhasPorDocumento;
}

class TFrmSpedSf : public GeracaoSped {
public:
    TFrmSpedSf(db::Connection &conexao, core::Sessao &sessao, TDadosSped &sped);
    ~TFrmSpedSf() override;

    // The entries of cbMotivo, in order; cbMotivo holds the chosen index.
    static const QStringList &motivos();

    bool ckInventario = false;
    QDate dtInventario;
    int cbMotivo = 0;
    // Whether the 1601 grid and "Limpar Dados" are enabled.
    bool grid1601Enabled = false;
    // The hand-typed 1601 rows the grid edits (open while the grid is enabled).
    db::Query qry1601;

    spedfiscal::TDAZuSPEDFiscal DAZuSPEDFiscal;

    // The layout version of register 0000 for a period start; a start after the last known
    // layout takes it, and `aviso` says so.
    static spedfiscal::TDAZuVersaoLeiauteSPEDFiscal versaoLeiaute(const QDate &inicio, QString *aviso = nullptr);

    // Reads the company's card settings and opens the grid in manual mode.
    void FormShow();
    void ckInventarioClick(bool marcado);
    // The company has card operations (IND_CART "S"): register 1601 is filled.
    bool Usa1601();
    // Manual 1601 totals ("S" and "M" on the company's SPED_CONFIG row).
    void Habilita1601();
    // The pick list of the grid's first column: "3<code> - <name>" per payment institution.
    QStringList DBGrid1Enter();
    // "Limpar Dados": empties SPED_1601 after the confirmation.
    void cxApagarDadosClick();

protected:
    bool GeraSped() override;

private:
    void ImportaDadosSped();
    void GeraBloco0();
    void GeraBloco0Itens();
    void GeraBlocoC();
    void itensEntrada(sql::LinhasPorDocumento &linhas, const QVariant &documento, const QHash<int, QString> &unidades);
    void GeraBlocoE();
    void GeraBlocoH();
    void GeraBlocoB1();
    void Gera1601();
    void limpaEscritor();

    // ICMS of the C190 lines written to block C: exits are debits, entries credits (E110).
    base::Currency m_debitos, m_creditos;
};

} // namespace bookkeeping
