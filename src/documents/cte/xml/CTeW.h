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

// The IDs of one parent's cargo units: group, type, identification, seal group, seal, share.
struct TIdsUnidCarga {
    const char16_t *grupo, *tp, *id, *selo, *nLacre, *qtdRat;
};
// The IDs of one parent's load and transport units (the transport unit's own cargo units apart).
struct TIdsUnidades {
    TIdsUnidCarga carga;
    const char16_t *grupo, *tp, *id, *selo, *nLacre;
    TIdsUnidCarga cargaTransp;
    const char16_t *qtdRat;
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
    void gerarLocal(const QString &tag, const TLocColeta &local);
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
    void gerarChaveReferenciada(const QString &id, const QString &tag, const QString &chave,
                                const QString &descricao = QStringLiteral("Chave do DFe"),
                                const QString &descricaoInvalido = {});

    // Normal content: cargo, documents, earlier documents, insurance, dangerous goods, new
    // vehicles, billing, substitution and the multimodal binding.
    void gerarInfCTeNorm();
    void gerarInfCarga(const TInfCarga &carga);
    void gerarInfDoc();
    void gerarInfNF();
    void gerarInfNFe(const TInfNFeCollection &lista, const QString &tagChave);
    void gerarInfOutros();
    void gerarUnidades(const TinfUnidCargaCollection &cargas, const TinfUnidTranspCollection &transportes,
                       const TIdsUnidades &ids);
    void gerarUnidCarga(const TinfUnidCargaCollection &cargas, const TIdsUnidCarga &ids);
    void gerarQtdRat(const QString &id, double qtdRat);
    void gerarSuframa(const QString &id, const QString &PIN);
    void gerarDocAnt();
    void gerarSeg();
    void gerarPeri(const TPeriCollection &lista);
    void gerarVeicNovos();
    void gerarCobr(const TCobr &cobr);
    void gerarInfCteSub(const TInfCteSub &sub);
    void gerarTomaICMS(const TTomaICMS &toma);
    void gerarInfGlobalizado();
    void gerarInfServVinc();

    // Modal groups.
    void gerarInfModal();
    QString aberturaInfModal() const;
    void gerarRodo(const TRodo &rodo);
    void gerarRNTRC(const QString &id, const QString &RNTRC);
    void gerarOcc(const TOccCollection &lista);
    void gerarVeic(const TVeicCollection &lista);
    // A required IE: its digits, or "ISENTO" as stored; checked against UF when asked to.
    void gerarIEExigida(const QString &id, const QString &IE, const QString &UF);
    void gerarUF(const QString &id, const QString &UF, int ocorrencias = 1);
    void gerarDadosProprietario(int primeiroId, const QString &xNome, const QString &IE, const QString &UF,
                                dfe::TpcteProp tpProp);
    void gerarRodoOS();
    void gerarAereo(const TAereo &aereo);
    void gerarNatCarga(const TNatCarga &natCarga);
    void gerarAquav(const TAquav &aquav);
    void gerarDetCont(const TdetContCollection &lista);
    void gerarFerrov();
    void gerarFerroEnv(const TFerroEnvCollection &lista);
    void gerarDuto();
    void gerarMultimodal();

    // CT-e OS, GTV-e and simplified CT-e.
    void gerarInfServico();
    void gerarInfDocRef();
    void gerarRefCTeCanc();
    void gerarInfGTVe();
    void gerarOrigemDestino(const TEnderEmit &endereco, const QString &grupo, int primeiroId);
    void gerarDetGTV();
    void gerarDet();
    void gerarInfDocAnt(const TinfDocAntCollection &lista);
    void gerarInfModalSimplificado();
    void gerarTotal();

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
    // One group `tag` per item of the list, its fields from the table; more than `maximo` items
    // (0: no limit) raise the list-limit alert under `idLimite` (the group's ID when empty).
    template <class T>
    void gerarGrupos(const TListaCTe<T> &lista, const QString &tag, const QString &id, const dfe::TCamposXML<T> &tabela,
                     int maximo = 0, const QString &descricao = {}, const QString &idLimite = {})
    {
        for (const auto *item : itens(lista)) {
            if (!opcional(tag, true))
                continue;
            Gerador.wGrupo(tag, id);
            campos(tabela, *item);
            Gerador.wGrupo(u'/' + tag);
        }
        if (maximo > 0)
            alertaOcorrencias(idLimite.isEmpty() ? id : idLimite, tag, lista.Count(), maximo, descricao);
    }
    // One seal group `tag` per item, each holding its nLacre.
    void gerarLacres(const TLacreCollection &lista, const QString &tag, const QString &id, const QString &idLacre,
                     int maximo = 0, const QString &descricao = {});
    // dh+offset: the moment with the offset of the issuing state, or the one read with `tag`;
    // empty for no date.
    QString dataHoraUF(const QDateTime &dataHora, const QString &tag = {}) const;
    void alertaInvalido(const QString &id, const QString &tag, const QString &descricao);
    void alertaOcorrencias(const QString &id, const QString &tag, qsizetype quantidade, int maximo,
                           const QString &descricao = {}, const QString &limite = {});

    QString FChaveCTe;
};

} // namespace cte
