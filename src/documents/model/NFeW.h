// TNFeW: writes one TNFe as the XML of an NF-e or NFC-e (layouts 2.00 to 4.00) through TGerador.
// Problems with the data become alerts; the document is always written in full.
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/model/NFeCampos.h"
#include "documents/model/NFe.h"

namespace docfiscal {

// The writer's own options (not the field writer's).
class TNFeWOpcoes {
public:
    bool GerarTXTSimultaneamente = false;
    bool GerarTagIPIparaNaoTributado = true;
    bool NormatizarMunicipios = false;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
    dfe::TpcnTagAssinatura GerarTagAssinatura = dfe::taSomenteSeAssinada;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;
};

class TNFeW {
public:
    explicit TNFeW(TNFe &nfe);

    dfe::TGerador Gerador;
    TNFe &NFe;
    TNFeWOpcoes Opcoes;
    // The technical-responsible security code, from the settings.
    int IdCSRT = 0;
    QString CSRT;
    QString Versao; // "4.00"
    QString ChaveNFe;
    bool Usar_tcDe4 = false;
    dfe::TpcnTipoCampo FormatoValor4ou2 = dfe::tcDe2;
    dfe::TpcnTipoCampo FormatoValor10ou4 = dfe::tcDe4;

    // True when no alert was raised; the XML (no declaration) is in Gerador.ArquivoFormatoXML.
    bool GerarXml();
    // The digits of infNFe.ID followed by "-nfe.xml".
    QString ObterNomeArquivo() const;

private:
    // Frame and parties.
    void gerarChave();
    void gerarInfNFe();
    void gerarIde();
    void gerarDatasIde();
    void gerarNFref();
    void gerarRefNF(const TRefNF &ref);
    void gerarRefNFP(const TRefNFP &ref);
    void gerarEmit();
    void gerarEnderEmit();
    void gerarAvulsa();
    void gerarDest();
    void gerarDocumentoDest();
    void gerarIEDest();
    void gerarEnderDest();
    void gerarLocal(const TLocal &local, bool retirada);
    void gerarAutXML();
    void gerarAgropecuario();
    void gerarInfNFeSupl();
    void gerarSignature();
    QString protocolo() const;
    void NormalizarMunicipioUF(int &cMun, QString &xMun, QString &UF, int cPais) const;

    // Items and products.
    void gerarDet();
    void gerarDetItem(TDetCollectionItem &item);
    void gerarProd(TDetCollectionItem &item);
    void gerarProdCodigos(TProd &prod);
    void gerarProdValores(TProd &prod);
    void gerarGTIN(QString &gtin, const QString &id, const QString &tag, const QString &descricao);
    void gerarNVE(const TProd &prod);
    void gerarCredPresumido(const TProd &prod);
    void gerarDI(const TProd &prod);
    void gerarAdi(const TDICollectionItem &di);
    void gerarDetExport(const TProd &prod);
    void gerarRastro(const TProd &prod);
    void gerarVeicProd(const TveicProd &veic);
    void gerarMed(const TProd &prod);
    void gerarArma(const TProd &prod);
    void gerarComb(const TComb &comb);
    void gerarCombAtual(const TComb &comb);
    void gerarCombAntigo(const TComb &comb);
    void gerarCIDE(const TCIDE &cide);

    // Taxes, totals, transport, billing, payment and closing groups.
    void gerarImposto(TDetCollectionItem &item);
    void gerarICMS(TDetCollectionItem &item);
    void gerarICMSNormal(const TICMS &icms);
    void gerarICMSSN(const TICMS &icms);
    TEscritaICMS escritaICMS() const;
    void gerarIPI(TDetCollectionItem &item);
    void gerarII(const TII &ii);
    void gerarPIS(const TPIS &pis);
    void gerarPISST(const TPISST &pisst);
    void gerarCOFINS(const TCOFINS &cofins);
    void gerarCOFINSST(const TCOFINSST &cofinsst);
    void gerarISSQN(const TISSQN &issqn);
    void gerarICMSUFDest(const TICMSUFDest &uf);
    void gerarImpostoDevol(const TDetCollectionItem &item);
    void gerarObsItem(const TDetCollectionItem &item);
    void alertaXCampo(const QString &id, const QString &xCampo);
    void gerarTotal();
    void gerarICMSTot();
    void gerarISSQNtot();
    void gerarRetTrib();
    void gerarTransp();
    void gerarVol();
    void gerarCobr();
    void gerarPag();
    void gerarInfIntermed();
    void gerarInfAdic();
    void gerarExporta();
    void gerarCompra();
    void gerarCana();
    void gerarInfRespTec();

    // Shared steps.
    // A document read from outside, written back as it was read.
    bool lido() const { return !NFe.ElementosLidos.Vazio(); }
    // Whether the optional group `tag` goes out under the open groups: for a document read, when
    // it had it; for one built here, when `proprio` (the writer's own rule) holds.
    bool opcional(const QString &tag, bool proprio) const { return lido() ? Gerador.Presente(tag) : proprio; }
    void conferirChaveLida();
    bool versaoMinima(TpcnVersaoDF v) const { return m_versao >= v; }
    // The fields of a group's table that this layout has.
    template <class G>
    void campos(const dfe::TCamposXML<G> &tabela, const G &grupo)
    {
        dfe::wCampos(Gerador, tabela, grupo, versaoLayout());
    }
    double versaoLayout() const;
    bool forcar(TForcarGeracaoTag opcao) const;
    void alertaOcorrencias(const QString &id, const QString &tag, int quantidade, int maximo,
                           const QString &descricao = QString());
    void alertaInvalido(const QString &id, const QString &tag, const QString &descricao);
    QString dataHoraUF(const QDateTime &dataHora) const;

    TpcnVersaoDF m_versao = ve400;
    bool m_nfce = false;
};

} // namespace docfiscal
