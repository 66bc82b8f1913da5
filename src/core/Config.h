// The fiscal settings screen's logic (TfrmConfig): the company's document parameters, its SPED
// settings and the single CONFIG row held in edit from opening until save or leave; the
// certificate, library, CT-e, tax-regime and register-1601 rules of its tabs.
#pragma once

#include "core/ConfigEtiquetas.h"

#include "platform/db/Query.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace core {

class TDados;

class TfrmConfig {
public:
    explicit TfrmConfig(TDados &dados);
    ~TfrmConfig();
    TfrmConfig(const TfrmConfig &) = delete;
    TfrmConfig &operator=(const TfrmConfig &) = delete;

    TDados &dados() const { return m_dados; }
    db::Query &parametros() const;  // VENDAS_PARAMETROS of the company (TDados::qryConfig)
    db::Query &config() const;      // the CONFIG row (TDados::qryParametro)
    db::Query &spedConfig() const;  // SPED_CONFIG of the company (TDados::qrySped_Config)
    db::Query &administradoras() { return m_administradoras; }
    ConfigEtiquetas &etiquetas() { return m_etiquetas; }

    // "Empresa:" above the tabs.
    QString empresa() const;

    // Opening: the three rows in edit (or inserted), the folders, the CT-e defaults.
    void FormCreate();
    // Showing: the label layouts and the card administrators of the SPED tab.
    void FormShow();
    // "F2 | Gravar" and F10: posts the three rows and the label layout, commits. The screen then closes.
    void cxGravarClick();
    // "ESC | Sair": true when the user confirms; the rows are then left without posting.
    bool cxSairClick();

    // The masked password edits. They never hold the stored (protected) form: the clear text is
    // shown, and it reaches the row only when the user changed it, so a save that did not touch a
    // password leaves the stored value as it was.
    QString senha(const QString &coluna) const;
    void setSenha(const QString &coluna, const QString &texto);

    // Folder button beside a folder column: true when a folder was chosen into it.
    bool escolhePasta(db::Query &ds, const QString &coluna);
    // "..." beside "Caminho do Certificado" and beside "Logo Marca".
    void sbtnCaminhoCertClick();
    void sbtnLogoClick();
    // "..." beside "Arquivo CA": the file of the authorities that signed the tax authorities'
    // server certificates (the ICP-Brasil chain), checked at once as "Verificar Arquivo CA" does.
    void sbtnArquivoCAClick();
    // "Verificar Arquivo CA": reads the file set and shows how many certificates it holds, or why
    // it does not serve; returns the text shown.
    QString verificaArquivoCA();
    // Beside a schema folder (PATHSCHEMAS, PATHSCHEMAS_NFE): empty when the folder holds a schema,
    // else the validator's message naming it.
    QString avisoSchemas(const QString &coluna) const;
    // The computer's installed certificates: the PFX files of its certificate store (a folder
    // next to the program), by serial number. "..." beside "Número de Série" puts the chosen one in.
    static QString pastaCertificados();
    QStringList certificadosInstalados() const;
    void sbtnGetCertClick(const QString &serialEscolhido);

    // "Tipo de Emissão": choosing a combined library derives the other three (only while the row
    // is being edited); leaving the box empties the setting the chosen library does not use.
    void cbSSLLibChange(int indice);
    void cbSSLLibExit();
    // "Verificar Data de Validade": posts and commits the row, loads the certificate and shows
    // its expiry date "DD/MM/YYYY"; returns the date shown (empty when it could not be loaded).
    QString Button1Click();

    // CT-e defaults of the row being edited, each column filled only when empty.
    void preencheDefaultsCTe();
    // Leaving "Regime Tributário": the PIS/COFINS columns of the regime.
    void cbRegimeTributarioExit();
    // Register 1601's settings are enabled only while "Realizou vendas com Cartão..." is ticked.
    bool habilita1601() const;
    void chkIndCartClick(bool marcado);

private:
    void carregaSenhas();
    void aplicaSenhas();
    void postaParametros();
    void poeEmEdicao(db::Query &ds);
    void escolheArquivo(const QString &titulo, const QString &filtro, const char *coluna);

    TDados &m_dados;
    db::Query m_administradoras;
    ConfigEtiquetas m_etiquetas;
    QHash<QString, QString> m_senhaGuardada; // clear text of each secret as stored
    QHash<QString, QString> m_senhaDigitada; // what the edit holds now
};

} // namespace core
