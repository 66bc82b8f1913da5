// TMDFeW: writes one TMDFe as the XML of an MDF-e (layouts 1.00 and 3.00) through TGerador, with
// the list of alerts about the values written. Problems with the data become alerts; the document
// is always written in full.
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/mdfe/model/MDFe.h"

namespace mdfe {

// The writer's own options (not the field writer's).
class TGeradorOpcoes {
public:
    bool NormatizarMunicipios = false;
    dfe::TpcnTagAssinatura GerarTagAssinatura = dfe::taSomenteSeAssinada;
    QString PathArquivoMunicipios;
};

class TMDFeW {
public:
    explicit TMDFeW(TMDFe &mdfe);

    dfe::TGerador Gerador;
    TGeradorOpcoes Opcoes;
    TMDFe &MDFe;
    QString ChaveMDFe;
    TVersaoMDFe VersaoDF = ve300;
    // The technical-responsible security code, from the settings.
    int IdCSRT = 0;
    QString CSRT;

    // True when no alert was raised; the XML (no declaration) is in Gerador.ArquivoFormatoXML.
    bool GerarXml();

private:
    // A manifest read from outside, written back as it was read: its key, its values, the
    // elements it had and lacked, its offsets. Drawn codes, computed keys and normalised names are
    // for manifests built here.
    bool lido() const { return !MDFe.ElementosLidos.Vazio(); }
    // Whether the optional group `tag` goes out under the open groups: for a manifest read, when
    // it had it; for one built here, when `proprio` (the writer's own rule) holds.
    bool opcional(const QString &tag, bool proprio) const { return lido() ? Gerador.Presente(tag) : proprio; }
    bool v3() const { return VersaoDF == ve300; }
    double versaoLayout() const { return v3() ? 3 : 1; }
    void alertaInvalido(const QString &id, const QString &tag, const QString &descricao = {});
    void alertaOcorrencias(const QString &id, const QString &tag, qsizetype quantidade, int maximo,
                           const QString &descricao = {}, const QString &limite = {});
    // A date-time of the layout: zoned text at 3.00, plain at 1.00; a zero one is left out, with
    // the alert "Nenhum valor informado" when it is required.
    void wDataHora(const QString &id, const QString &tag, const QDateTime &valor, bool obrigatorio,
                   const QString &descricao);

    // Frame and general groups.
    void gerarChave();
    void conferirChaveLida();
    // The text of a date-time of layout 3.00: with the offset the manifest read carried there, else
    // the state's.
    QString dataHoraComFuso(const QString &tag, const QDateTime &valor) const;
    void gerarIde();
    void gerarEmit();
    void gerarLacres();
    void gerarAutXML();
    void gerarInfAdic();
    void gerarInfRespTec();
    void gerarInfMDFeSupl();
    void gerarSignature();
    QString protocolo() const;

    // Modals.
    void gerarInfModal();
    void gerarRodo();
    void gerarInfANTT();
    void gerarValePed(const TvalePed &valePed);
    void gerarInfPag(const TinfPagCollectionItem &pag);
    void gerarVeicTracao();
    void gerarVeicReboque();
    void gerarProp(const Tprop &prop, bool reboque);
    void gerarAereo();
    void gerarAquav();
    void gerarFerrov();

    // Documents, insurance, product and totals.
    void gerarInfDoc();
    void gerarInfMunDescarga(const TinfMunDescargaCollectionItem &mun);
    void gerarChave(const QString &id, const QString &tag, const QString &chave, const QString &descricao);
    // What every listed document carries after its key: redelivery, transport units, dangerous goods.
    void gerarCarga(const QString &indReentrega, const TinfUnidTranspCTeCollection &unidades,
                    const TPeriCTeCollection &peri, const QString &idLimitePeri);
    void gerarInfUnidTransp(const TinfUnidTranspCTeCollection &unidades);
    void gerarPeri(const TPeriCTeCollection &peri, const QString &idLimite);
    void gerarSeg();
    void gerarProdPred();
    void gerarLocal(const QString &tag, const TinfLocal &local);
    void gerarTot();
};

} // namespace mdfe
