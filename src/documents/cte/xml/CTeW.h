// TCTeW: writes one TCTe as the XML of a CT-e, CT-e OS, GTV-e or simplified CT-e (layouts 2.00,
// 3.00 and 4.00) through TGerador. Problems with the data become alerts; the document is always
// written as far as it goes. A document read from outside is written back as it was read.
#pragma once

#include "documents/cte/model/CTe.h"
#include "documents/cte/xml/CTeCampos.h"
#include "documents/dfe/Gerador.h"

namespace cte {

// The writer's own options (not the field writer's).
class TGeradorOpcoes {
public:
    bool NormatizarMunicipios = false;
    dfe::TpcnTagAssinatura GerarTagAssinatura = dfe::taSomenteSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false; // carried for the settings; the CT-e has no service list
};

// How one party group is laid out: its tags and the IDs its elements carry.
struct TLeiauteParte {
    const char16_t *grupo;
    const char16_t *idGrupo;
    const char16_t *idCNPJ;
    const char16_t *idCPF;
    const char16_t *idIE;
    const char16_t *idNome;
    const char16_t *grupoEndereco;
    const char16_t *idEndereco;
    int primeiroIdEndereco;
};

class TCTeW {
public:
    explicit TCTeW(TCTe &cte);

    dfe::TGerador Gerador;
    TCTe &CTe;
    TGeradorOpcoes Opcoes;
    TVersaoCTe VersaoDF = ve400;
    TModeloCTe ModeloDF = moCTe;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao; // not read: the model's ide.tpAmb is
    dfe::TpcnTipoEmissao tpEmis = dfe::teNormal;   // not read: the model's ide.tpEmis is
    // The technical-responsible security code, from the settings; only its digest is written.
    int IdCSRT = 0;
    QString CSRT;

    // True when no alert was raised; the XML (no declaration) is in Gerador.ArquivoFormatoXML.
    // Throws base::Error only when a municipality look-up of the address normalisation fails.
    bool GerarXml();
    // The 44-character key of the last GerarXml.
    const QString &ChaveCTe() const { return FChaveCTe; }

private:
    // Frame, identification and complement.
    void gerarChave();
    void conferirChaveLida();
    QString versaoAtributo() const;
    void gerarCorpo();
    void gerarIde();
    void gerarDataHora(const dfe::TCampoXML<TIde> &campo);
    void gerarTomadorIde();
    void gerarInfPercurso();
    void gerarCompl();
    bool complPreenchido() const;
    void gerarFluxo();
    void gerarEntrega();
    void gerarObservacoes(const TObsContCollection &lista, const QString &tag, const QString &idLista,
                          const QString &idGrupo, const dfe::TCamposXML<TObsContCollectionItem> &tabela, int max,
                          const QString &descricao);
    QString protocolo() const;

    // Issuer and parties.
    void gerarEmit();
    void gerarToma();
    void gerarToma4();
    void gerarRem();
    void gerarExped();
    void gerarReceb();
    void gerarDest();
    template <class G>
    void gerarGrupoParte(G &parte, TEndereco &endereco, const TLeiauteParte &leiaute);
    template <class G>
    void gerarParte(G &parte, TEndereco &endereco, const TLeiauteParte &leiaute, bool nomeHomologacao);
    void gerarDocumentoParte(const QString &CNPJCPF, int cPais, const TLeiauteParte &leiaute);
    void gerarIE(const QString &id, const QString &IE, const QString &UF);
    void gerarEndereco(const TEndereco &endereco, const TLeiauteParte &leiaute);
    // cMun, xMun and UF as printed: abroad, or from the municipality table when asked to.
    void normalizarMunicipio(int &cMun, QString &xMun, QString &UF, int cPais) const;
    QString nomeHomologacao() const;

    // Service value and taxes.
    void gerarVPrest();
    void gerarComp(const TCompCollection &componentes);
    void gerarImp();
    void gerarICMS();
    void gerarICMSUFFim();
    void gerarInfTribFed();

    // Complement, annulment, downloaders, technical responsible, QR code and signature.
    void gerarInfCteComp();
    void gerarInfCteAnu();
    void gerarAutXML();
    void gerarInfRespTec();
    void gerarInfCTeSupl();
    void gerarSignature();
    void gerarChaveReferenciada(const QString &id, const QString &tag, const QString &chave);

    // Shared steps.
    bool lido() const { return !CTe.ElementosLidos.Vazio(); }
    // Whether the optional group `tag` goes out under the open groups: for a document read, when
    // it had it; for one built here, when `proprio` (the writer's own rule) holds.
    bool opcional(const QString &tag, bool proprio) const { return lido() ? Gerador.Presente(tag) : proprio; }
    double versaoLayout() const;
    bool v3() const { return VersaoDF >= ve300; }
    bool v4() const { return VersaoDF == ve400; }
    template <class G>
    void campos(const dfe::TCamposXML<G> &tabela, const G &grupo)
    {
        dfe::wCampos(Gerador, tabela, grupo, versaoLayout());
    }
    // dh+offset: the moment with the offset of the issuing state; empty for no date.
    QString dataHoraUF(const QDateTime &dataHora) const;
    void alertaInvalido(const QString &id, const QString &tag, const QString &descricao);
    void alertaOcorrencias(const QString &id, const QString &tag, qsizetype quantidade, int maximo,
                           const QString &descricao = {}, const QString &limite = {});

    QString FChaveCTe;
};

} // namespace cte
