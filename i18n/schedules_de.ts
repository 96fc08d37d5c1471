<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>DeviceClock</name>
    <message>
        <source>Connect to the same Wi-Fi as the device to sync its clock.</source>
        <translation>Verbinden Sie sich mit demselben WLAN wie das Gerät, um die Uhr zu synchronisieren.</translation>
    </message>
    <message>
        <source>Device clock updated</source>
        <translation>Geräteuhr aktualisiert</translation>
    </message>
    <message>
        <source>Failed to set time</source>
        <translation>Fehler beim Einstellen der Zeit</translation>
    </message>
    <message>
        <source>Set device time using phone time?</source>
        <translation>Gerätezeit mit Telefonzeit einstellen?</translation>
    </message>
</context>
<context>
    <name>DraftWatch</name>
    <message>
        <source>Changed on the module</source>
        <translation>Auf dem Modul geändert</translation>
    </message>
    <message>
        <source>Create again</source>
        <translation>Neu anlegen</translation>
    </message>
    <message>
        <source>Deleted on the module</source>
        <translation>Auf dem Modul gelöscht</translation>
    </message>
    <message>
        <source>Deleted on the module. Saving creates it again.</source>
        <translation>Auf dem Modul gelöscht. Speichern legt es neu an.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Replace your changes with the module's copy</source>
        <translation>Ihre Änderungen durch die Fassung des Moduls ersetzen</translation>
    </message>
    <message>
        <source>This item was deleted on the module. Create it again with your changes?</source>
        <translation>Dieses Element wurde auf dem Modul gelöscht. Mit Ihren Änderungen neu anlegen?</translation>
    </message>
</context>
<context>
    <name>ScheduleCard</name>
    <message>
        <source>+%1 more</source>
        <translation>+%1 weitere</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Every %1</source>
        <translation>Alle %1</translation>
    </message>
    <message>
        <source>Next run unavailable</source>
        <translation>Nächster Lauf nicht verfügbar</translation>
    </message>
    <message>
        <source>Next run: %1 at %2</source>
        <translation>Nächster Lauf: %1 um %2</translation>
    </message>
    <message>
        <source>Next scheduled time: %1 at %2</source>
        <translation>Nächste geplante Zeit: %1 um %2</translation>
    </message>
    <message>
        <source>No run matches the current time windows</source>
        <translation>Kein Lauf passt zu den aktuellen Zeitfenstern</translation>
    </message>
    <message>
        <source>No start time selected</source>
        <translation>Keine Startzeit ausgewählt</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Outputs</source>
        <translation>Ausgänge</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>Periodisch</translation>
    </message>
    <message>
        <source>Run once</source>
        <translation>Einmal ausführen</translation>
    </message>
    <message>
        <source>Schedule %1</source>
        <translation>Zeitplan %1</translation>
    </message>
    <message>
        <source>Schedule setup is incomplete</source>
        <translation>Zeitplan ist unvollständig</translation>
    </message>
    <message>
        <source>Select days</source>
        <translation>Tage auswählen</translation>
    </message>
    <message>
        <source>Set for %1 device time</source>
        <translation>Für %1 Gerätezeit eingestellt</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>Morgen</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>in %1</translation>
    </message>
</context>
<context>
    <name>ScheduleClockStrip</name>
    <message>
        <source>Check again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <source>Device and phone use different time zones</source>
        <translation>Gerät und Telefon verwenden unterschiedliche Zeitzonen</translation>
    </message>
    <message>
        <source>Device clock is %1 fast</source>
        <translation>Geräteuhr geht %1 vor</translation>
    </message>
    <message>
        <source>Device clock is %1 slow</source>
        <translation>Geräteuhr geht %1 nach</translation>
    </message>
    <message>
        <source>Device time is not set</source>
        <translation>Gerätezeit ist nicht eingestellt</translation>
    </message>
    <message>
        <source>Device time is unavailable</source>
        <translation>Gerätezeit ist nicht verfügbar</translation>
    </message>
    <message>
        <source>Device time needs checking</source>
        <translation>Gerätezeit muss geprüft werden</translation>
    </message>
    <message>
        <source>Device time zone is unavailable</source>
        <translation>Gerätezeitzone ist nicht verfügbar</translation>
    </message>
    <message>
        <source>Schedules use device time (%1); your phone uses %2.</source>
        <translation>Zeitpläne verwenden die Gerätezeit (%1); Ihr Telefon verwendet %2.</translation>
    </message>
    <message>
        <source>Schedules will not run until the device clock is set.</source>
        <translation>Zeitpläne werden erst ausgeführt, wenn die Geräteuhr eingestellt ist.</translation>
    </message>
    <message>
        <source>Schedules will run based on the device clock.</source>
        <translation>Geplante Ausführungen richten sich nach der Geräteuhr.</translation>
    </message>
    <message>
        <source>Sync clock</source>
        <translation>Uhr synchronisieren</translation>
    </message>
    <message>
        <source>The device has not reported the time zone needed to predict scheduled runs.</source>
        <translation>Das Gerät hat die für die Vorhersage geplanter Läufe benötigte Zeitzone nicht gemeldet.</translation>
    </message>
    <message>
        <source>The last clock reading is too old to predict the next run.</source>
        <translation>Die letzte Uhrzeitmessung ist zu alt, um den nächsten Lauf vorherzusagen.</translation>
    </message>
    <message>
        <source>This device has not reported a usable clock reading.</source>
        <translation>Dieses Gerät hat noch keine nutzbare Uhrzeit gemeldet.</translation>
    </message>
</context>
<context>
    <name>SeasonalAdjustDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>Enabled %1%</source>
        <translation>Aktiviert %1%</translation>
    </message>
    <message>
        <source>Seasonal settings</source>
        <translation>Saisonale Einstellungen</translation>
    </message>
    <message>
        <source>Times will be adjusted according to the entered percentage</source>
        <translation>Zeiten werden entsprechend dem eingegebenen Prozentsatz angepasst</translation>
    </message>
    <message>
        <source>Times will be applied without changes</source>
        <translation>Zeiten werden ohne Änderungen angewendet</translation>
    </message>
</context>
<context>
    <name>SchedEditV</name>
    <message>
        <source>Drag to reorder (Alt+Up, Alt+Down)</source>
        <translation>Zum Umsortieren ziehen (Alt+Auf, Alt+Ab)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Enter a schedule name</source>
        <translation>Zeitplannamen eingeben</translation>
    </message>
    <message>
        <source>Schedule name</source>
        <translation>Zeitplanname</translation>
    </message>
    <message>
        <source>Schedule type</source>
        <translation>Zeitplantyp</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>Periodisch</translation>
    </message>
    <message>
        <source>Days of Week</source>
        <translation>Wochentage</translation>
    </message>
    <message>
        <source>Start times</source>
        <translation>Startzeiten</translation>
    </message>
    <message>
        <source>No start time selected</source>
        <translation>Keine Startzeit ausgewählt</translation>
    </message>
    <message>
        <source>Add start time</source>
        <translation>Startzeit hinzufügen</translation>
    </message>
    <message>
        <source>Repeat every</source>
        <translation>Wiederholen alle</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Stunde</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Endzeit</translation>
    </message>
    <message>
        <source>Time Range</source>
        <translation>Zeitbereich</translation>
    </message>
    <message>
        <source>No time ranges</source>
        <translation>Keine Zeitbereiche</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>Add time range</source>
        <translation>Zeitbereich hinzufügen</translation>
    </message>
    <message>
        <source>End time must be after start time</source>
        <translation>Endzeit muss nach Startzeit liegen</translation>
    </message>
    <message>
        <source>This device does not support time ranges; they are not sent to it.</source>
        <translation>Dieses Gerät unterstützt keine Zeitbereiche; sie werden nicht gesendet.</translation>
    </message>
    <message>
        <source>Outputs</source>
        <translation>Ausgänge</translation>
    </message>
    <message>
        <source>No output selected</source>
        <translation>Kein Ausgang ausgewählt</translation>
    </message>
    <message>
        <source>Add Output</source>
        <translation>Ausgang hinzufügen</translation>
    </message>
    <message>
        <source>This device does not support outputs without a duration; they are not sent to it.</source>
        <translation>Dieses Gerät unterstützt keine Ausgänge ohne Dauer; sie werden nicht gesendet.</translation>
    </message>
    <message>
        <source>Resume after power loss</source>
        <translation>Nach Stromausfall fortsetzen</translation>
    </message>
    <message>
        <source>Run a missed schedule or continue an interrupted one after a short outage.</source>
        <translation>Nach einem kurzen Ausfall einen verpassten Zeitplan starten oder einen unterbrochenen fortsetzen.</translation>
    </message>
    <message>
        <source>Seasonal settings</source>
        <translation>Saisonale Einstellungen</translation>
    </message>
    <message>
        <source>Adjusts watering durations seasonally</source>
        <translation>Passt Bewässerungsdauern saisonal an</translation>
    </message>
    <message>
        <source>Use base durations year-round</source>
        <translation>Verwendet ganzjährig die Basisdauern</translation>
    </message>
    <message>
        <source>Enabled %1%</source>
        <translation>Aktiviert %1%</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>Sensors</source>
        <translation>Sensoren</translation>
    </message>
    <message>
        <source>No sensor conditions</source>
        <translation>Keine Sensorbedingungen</translation>
    </message>
    <message>
        <source>Add sensor condition</source>
        <translation>Sensorbedingung hinzufügen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Edit schedule</source>
        <translation>Zeitplan bearbeiten</translation>
    </message>
    <message>
        <source>You can select at most 5 start times</source>
        <translation>Sie können maximal 5 Startzeiten auswählen</translation>
    </message>
    <message>
        <source>All outputs are already added.</source>
        <translation>Alle Ausgänge wurden bereits hinzugefügt.</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>Ausgang auswählen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this output?</source>
        <translation>Sind Sie sicher, dass Sie diesen Ausgang löschen möchten?</translation>
    </message>
    <message>
        <source>No more sensors available.</source>
        <translation>Keine weiteren Sensoren verfügbar.</translation>
    </message>
    <message>
        <source>Select sensor</source>
        <translation>Sensor auswählen</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>größer als</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>kleiner als</translation>
    </message>
    <message>
        <source>Select condition</source>
        <translation>Bedingung auswählen</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Select days</source>
        <translation>Tage auswählen</translation>
    </message>
    <message>
        <source>Legacy v0 devices require exactly one weekly start time.</source>
        <translation>Legacy-v0-Geräte benötigen genau eine wöchentliche Startzeit.</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>Ausgang %1</translation>
    </message>
    <message>
        <source>Sensor %1</source>
        <translation>Sensor %1</translation>
    </message>
    <message>
        <source>In %1 days, %2 hours and %3 minutes</source>
        <translation>In %1 Tagen, %2 Stunden und %3 Minuten</translation>
    </message>
</context>
<context>
    <name>SchedHomeV</name>
    <message>
        <source>Schedules</source>
        <translation>Zeitpläne</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>No schedules yet</source>
        <translation>Noch keine Zeitpläne</translation>
    </message>
    <message>
        <source>Create a schedule to run outputs at the times you choose, daily, weekly, or on a custom interval.</source>
        <translation>Erstelle einen Zeitplan, um Ausgänge zu deinen gewählten Zeiten auszuführen, täglich, wöchentlich oder in einem eigenen Intervall.</translation>
    </message>
    <message>
        <source>Create your first schedule</source>
        <translation>Ersten Zeitplan erstellen</translation>
    </message>
    <message>
        <source>At most %1 schedules can be created</source>
        <translation>Es können maximal %1 Zeitpläne erstellt werden</translation>
    </message>
    <message>
        <source>Run this schedule now?</source>
        <translation>Diesen Zeitplan jetzt ausführen?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this schedule?</source>
        <translation>Sind Sie sicher, dass Sie diesen Zeitplan löschen möchten?</translation>
    </message>
</context>
<context>
    <name>SchedOutputEditV</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>When this schedule runs</source>
        <translation>Wenn dieser Zeitplan läuft</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Zeitsteuerung</translation>
    </message>
    <message>
        <source>Command duration</source>
        <translation>Befehlsdauer</translation>
    </message>
    <message>
        <source>How long the command stays applied</source>
        <translation>Wie lange der Befehl angewendet bleibt</translation>
    </message>
    <message>
        <source>Command delay</source>
        <translation>Befehlsverzögerung</translation>
    </message>
    <message>
        <source>Command delay</source>
        <comment>dialog</comment>
        <translation>Befehlsverzögerung</translation>
    </message>
    <message>
        <source>Wait after the schedule starts, before applying this output command</source>
        <translation>Warten nach dem Start des Zeitplans, bevor dieser Ausgangsbefehl angewendet wird</translation>
    </message>
    <message>
        <source>Duration is zero</source>
        <translation>Dauer ist Null</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Action when activated</source>
        <translation>Aktion bei Aktivierung</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Active duration</source>
        <translation>Aktive Dauer</translation>
    </message>
    <message>
        <source>Wait %1 after schedule starts</source>
        <translation>%1 nach dem Start des Zeitplans warten</translation>
    </message>
    <message>
        <source>Turn %1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Keep it %1 for %2</source>
        <translation>Für %2 %1 lassen</translation>
    </message>
    <message>
        <source>Then turn it %1</source>
        <translation>Dann %1</translation>
    </message>
    <message>
        <source>Leave it %1 until another command changes it</source>
        <translation>%1 lassen, bis ein anderer Befehl es ändert</translation>
    </message>
</context>
<context>
    <name>ScheduleTimePicker</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>ScheduleTimingPreview</name>
    <message>
        <source>Timing</source>
        <translation>Zeitsteuerung</translation>
    </message>
</context>
</TS>
