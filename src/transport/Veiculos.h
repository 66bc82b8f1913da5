// TfrmVeiculos: the tractors and single vehicles that road CT-e and MDF-e carry, keyed by plate,
// each with its trailers, on the data core's shared vehicle datasets. A vehicle's edit and its
// trailers' rows are one unit: the save commits both, the cancel gives both back.
#pragma once

#include "registry/Cadastro.h"

namespace transport {

class TfrmVeiculos : public registry::Cadastro {
public:
    explicit TfrmVeiculos(core::TDados &dados);
    ~TfrmVeiculos() override;

    db::Query &qryVeiculos_cavalo() const;
    db::Query &qryVeiculos_Reboque() const;

    // Display: the reference lists re-read, the list searched by plate.
    void FormShow();
    // The callers' "F8 | Veículos": the screen opens on a new vehicle.
    void FormShowNovo();
    // "F2 | Novo", "F3 | Alterar", "F5 | Gravar" as the pattern's handlers (the trailers follow
    // through its hooks), and "Esc | Cancelar", which gives the trailers' rows back too.
    bool novo();
    bool alterar();
    bool gravar();
    bool cancelar();
    // The trailers of the vehicle current now (none for a vehicle without a plate yet).
    void abreReboques();
    // A new trailer row of the current vehicle in the grid.
    void novoReboque();

    // A plate of the old pattern (AAA9999) or of the Mercosul one (AAA9A99), hyphen left out.
    static bool placaValida(const QString &placa);

    QString focoEditor() const override { return QStringLiteral("Descrição"); }

protected:
    void novaLinha(db::Dataset &linha) override;
    void aoEditar(db::Dataset &linha) override;
    bool confere(db::Dataset &linha) override;
    db::Clause filtro(int c, const QString &t) const override;

private:
    bool reboquesConferidos();
    QString m_placaInicial;
    db::Dataset::Event m_scrollAnterior;
    db::Dataset::Event m_postAnterior;
};

} // namespace transport
