// The tax authority's rejection rules run locally on an NF-e/NFC-e model, so that a note the
// authority would reject is stopped before it is sent, with the authority's code and text.
#pragma once

#include "documents/model/NFe.h"

#include <QDateTime>
#include <QString>

namespace nfe {

// What the rules take from the component besides the note.
struct ContextoRegrasNegocio {
    dfe::TpcnTipoEmissao FormaEmissao = dfe::teNormal;
    dfe::TpcnTipoAmbiente Ambiente = dfe::taHomologacao;
    int UFCodigo = 0;
    // The component's clock in its time zone, as wall-clock time (no offset).
    QDateTime Agora;
};

class RegrasNegocioNFe {
public:
    RegrasNegocioNFe(const docfiscal::TNFe &nfe, const ContextoRegrasNegocio &contexto, bool chaveCorresponde);

    // Every rule in order; empty when none fired, otherwise the heading line and one line per
    // rejection, each ending in CR LF.
    QString Executar();

private:
    // The running sums of the item loop.
    struct Somas {
        base::Currency vTotTrib, vFrete, vSeg, vOutro, vDesc, vII, vIPI, vIPIDevol, vICMSDeson;
        base::Currency vPISICMS, vCOFINSICMS, vPISISSQN, vCOFINSISSQN;
        base::Currency vBC, vICMS, vBCST, vICMSST, vFCP, vFCPST, vFCPSTRet, vICMSMonoReten, vPISST, vCOFINSST,
            vProd;
    };

    void regra(bool dispara, const QString &mensagem);
    void regraItem(bool dispara, const QString &mensagem, const docfiscal::TDetCollectionItem &item);

    void regrasGerais();           // every note: version, key, dates, places of the fact
    void regrasEmissao();          // every note: emission mode, environment, contingency
    void regrasEmitente();         // every note: issuer and recipient documents
    void regrasLocais();           // pick-up, delivery and carrier
    void regrasLocal(const docfiscal::TLocal &local, const QString &exterior, const QString &digito,
                     const QString &estado);
    void regrasNFCe();             // model 65
    void regrasTransporteNFCe();   // model 65: carrier, vehicle, billing, purchase
    void regrasNFe();              // model 55: dates, format, references
    void regrasDestinatarioNFe();  // model 55: recipient and destination
    void regrasVersao4NFe();       // model 55: payments, presence, vehicle; 4.00 invoice
    void regrasCobrancaNFe();      // model 55, 4.00: the invoice and its instalments
    void regrasAutXML();
    void regrasItens();
    void regrasItemNFCe(const docfiscal::TDetCollectionItem &item);
    void regrasItemValores(const docfiscal::TDetCollectionItem &item);
    void regrasItemVersao4(const docfiscal::TDetCollectionItem &item);
    void regrasGTIN(const docfiscal::TDetCollectionItem &item);
    void somarItem(const docfiscal::TDetCollectionItem &item, bool servico);
    void regrasTotais();
    void regrasPagamentos();

    bool nfce() const { return m_nfe.Ide.modelo == 65; }
    bool versao4() const;

    const docfiscal::TNFe &m_nfe;
    const ContextoRegrasNegocio &m_contexto;
    const bool m_chaveCorresponde;
    // The authority's reception time: the shop's clock plus the five minutes it allows between them.
    QDateTime m_recebimento;
    QString m_erros;
    bool m_faturamentoDireto = false, m_importacao = false, m_ufConsumo = false;
    Somas m_somas;
};

} // namespace nfe
