/*
 * Copies the laminating fields between the private settings record and the laminating page model.
 * The load step fills the model from the record, and the save step writes the model back field for
 * field. Both steps always return 0. They mirror each other, so a field added to one must also be
 * added to the other.
 */
#include "src/pages/laminating_settings.h"

#include "src/pages/page_procs.h"

#include "src/pages/laminating_profile.h"


int LoadLaminatingSettings(DriverUiContext* context) {
    const PrivateSettings& p = context->Devmode.Private;
    LaminatingPageModel& m = context->LaminatingPage;
    m.LaminateOnly = p.LaminateOnly;
    m.Sides = p.LaminateSides;
    m.Profile = p.LaminateProfile;
    CopyLaminatingDescription(m.Description, p.LaminateDescription);
    m.Temperature = p.LaminateTemperature;
    m.Speed = p.LaminateSpeed;
    m.Delay = p.LaminateDelay;
    m.Length = p.LaminateLength;
    m.StartOffset = p.LaminateStartOffset;
    m.EndOffset = p.LaminateEndOffset;
    m.Film = p.LaminateFilm;
    return 0;
}

// No value is checked or clamped here; the model's values reach the record exactly as the page
// left them.
int SaveLaminatingSettings(DriverUiContext* context) {
    PrivateSettings& p = context->Devmode.Private;
    const LaminatingPageModel& m = context->LaminatingPage;
    p.LaminateOnly = m.LaminateOnly;
    p.LaminateSides = m.Sides;
    p.LaminateProfile = m.Profile;
    CopyLaminatingDescription(p.LaminateDescription, m.Description);
    p.LaminateTemperature = m.Temperature;
    p.LaminateSpeed = m.Speed;
    p.LaminateDelay = m.Delay;
    p.LaminateLength = m.Length;
    p.LaminateStartOffset = m.StartOffset;
    p.LaminateEndOffset = m.EndOffset;
    p.LaminateFilm = m.Film;
    return 0;
}
