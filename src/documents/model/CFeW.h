// TCFeW: writes a TCFe as the XML of a CF-e, either the application form that the point of sale
// hands to the SAT/MF-e device or the full document. Problems become alerts of the field writer;
// the document is always written in full.
#pragma once

#include "documents/model/CFe.h"
#include "documents/model/CFeCampos.h"
#include "documents/dfe/Gerador.h"

namespace docfiscal {

// The CF-e writer's own options (not the field writer's).
class TCFeWOpcoes {
public:
    // A street number of one or two digits is written with three.
    bool AjustarTagNro = true;
    bool GerarTagIPIparaNaoTributado = true;
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false;
    dfe::TpcnTagAssinatura GerarTagAssinatura = dfe::taSomenteSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
};

// The notes to the tax authority of a CF-e or its cancellation: at most ten (an alert with
// `idLista` beyond), each an obsFisco group (level ID `idGrupo`) whose xCampo is checked with
// alerts of ID `idAlerta`, holding its xTexto (`idTexto`).
void GerarObsFiscoCFe(dfe::TGerador &gerador, const cfe::TobsFiscoCollection &lista, const QString &idLista,
                      const QString &idAlerta, const QString &idGrupo, const QString &idTexto);
// The signature block of a CF-e or its cancellation, when `quando` says so for the values it
// holds; its reference is the document's identifier ("#CFe" and the key's digits).
void GerarAssinaturaCFe(dfe::TGerador &gerador, dfe::TSignature &assinatura, dfe::TpcnTagAssinatura quando, const QString &ID);

class TCFeW {
public:
    explicit TCFeW(TCFe &cfe);

    dfe::TGerador Gerador;
    TCFe &CFe;
    TCFeWOpcoes Opcoes;
    bool ApenasTagsAplicacao = false;

    // True when no alert was raised; the XML (no declaration) is in Gerador.ArquivoFormatoXML.
    // Each item's indRegra is set from its fuel flag on the way.
    bool GerarXml(bool apenasTagsAplicacao);
    // The digits of infCFe.ID followed by "-cfe.xml".
    QString ObterNomeArquivo() const;

private:
    bool completo() const { return !ApenasTagsAplicacao; }
    // Whether versaoDadosEnt is at least `versao` ("0.08").
    bool desde(const char *versao) const;
    // versaoDadosEnt as the field tables' layout number.
    double versao() const;
    void gerarInfCFe();
    void gerarIde();
    void gerarEmit();
    void gerarEnderEmit();
    void gerarDest();
    void gerarEntrega();
    void gerarDet();
    void gerarProd(cfe::TDetCollectionItem &det);
    void gerarObsFiscoDet(const cfe::TProd &prod);
    void gerarImposto(const cfe::TDetCollectionItem &det);
    void gerarICMS(const cfe::TICMS &icms);
    void gerarICMSNormal(const cfe::TICMS &icms);
    void gerarICMSSimples(const cfe::TICMS &icms);
    void gerarGrupoICMS(const QString &tag, TGrupoICMSCFe grupo, const cfe::TICMS &icms);
    void gerarPIS(const cfe::TPIS &pis);
    void gerarPISST(const cfe::TPISST &st);
    void gerarCOFINS(const cfe::TCOFINS &cofins);
    void gerarCOFINSST(const cfe::TCOFINSST &st);
    void gerarISSQN(const cfe::TISSQN &issqn);
    void gerarTotal();
    void gerarICMSTot();
    void gerarISSQNtot();
    void gerarPgto();
    void gerarInfAdic();
    QString nroAjustado(const QString &nro) const;
};

} // namespace docfiscal
