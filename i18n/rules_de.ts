<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>IFT_ifV</name>
    <message>
        <source>If Conditions</source>
        <translation>Wenn-Bedingungen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Enable any conditions below. They will all be combined with AND.</source>
        <translation>Aktiviere unten die benötigten Bedingungen. Sie werden alle mit AND kombiniert.</translation>
    </message>
    <message>
        <source>for at least</source>
        <translation>für mindestens</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Pick a state for each enabled condition.</source>
        <translation>Wähle einen Zustand für jede aktive Bedingung.</translation>
    </message>
    <message>
        <source>Enter a number for each sensor threshold.</source>
        <translation>Gib für jeden Sensorgrenzwert eine Zahl ein.</translation>
    </message>
    <message>
        <source>Time range needs at least one day selected.</source>
        <translation>Für den Zeitbereich muss mindestens ein Tag ausgewählt sein.</translation>
    </message>
    <message>
        <source>Pick a security mode.</source>
        <translation>Wähle einen Sicherheitsmodus.</translation>
    </message>
    <message>
        <source>Pick an alarm status.</source>
        <translation>Wähle einen Alarmstatus.</translation>
    </message>
    <message>
        <source>Pick an RF sensor or remote.</source>
        <translation>Wähle einen RF-Sensor oder eine Fernbedienung.</translation>
    </message>
    <message>
        <source>Select IR code</source>
        <translation>IR-Code auswählen</translation>
    </message>
    <message>
        <source>Input Status</source>
        <translation>Eingangsstatus</translation>
    </message>
    <message>
        <source>Input </source>
        <translation>Eingang </translation>
    </message>
    <message>
        <source>Output Status</source>
        <translation>Ausgangsstatus</translation>
    </message>
    <message>
        <source>Output </source>
        <translation>Ausgang </translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Sensor </source>
        <translation>Sensor </translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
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
        <source>Internet Status</source>
        <translation>Internetstatus</translation>
    </message>
    <message>
        <source>When internet is %1</source>
        <translation>Wenn Internet %1 ist</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>getrennt</translation>
    </message>
    <message>
        <source>Time Range</source>
        <translation>Zeitbereich</translation>
    </message>
    <message>
        <source>Restrict by clock and days</source>
        <translation>Nach Uhrzeit und Tagen einschränken</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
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
        <source>Days of Week</source>
        <translation>Wochentage</translation>
    </message>
    <message>
        <source>Invert (outside range)</source>
        <translation>Umkehren (außerhalb des Bereichs)</translation>
    </message>
    <message>
        <source>daily</source>
        <translation>täglich</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 Tage</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>Invertiert</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>So</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Di</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Trigger when arm or alarm state matches</source>
        <translation>Wird ausgelöst, wenn Sicherheits- oder Alarmstatus passt</translation>
    </message>
    <message>
        <source>Security mode</source>
        <translation>Sicherheitsmodus</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Alarm Status</source>
        <translation>Alarmstatus</translation>
    </message>
    <message>
        <source>RF Remote</source>
        <translation>RF-Fernbedienung</translation>
    </message>
    <message>
        <source>Trigger when an RF code is received</source>
        <translation>Wird ausgelöst, wenn ein RF-Code empfangen wird</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Wird geladen…</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>RF Code</source>
        <translation>RF-Code</translation>
    </message>
    <message>
        <source>No RF codes saved. Add RF codes from the RF Signals page.</source>
        <translation>Keine RF-Codes gespeichert. Fügen Sie RF-Codes auf der Seite „RF-Signale“ hinzu.</translation>
    </message>
    <message>
        <source>IR Remote</source>
        <translation>IR-Fernbedienung</translation>
    </message>
    <message>
        <source>Trigger when an IR code is received</source>
        <translation>Auslösen, wenn ein IR-Code empfangen wird</translation>
    </message>
    <message>
        <source>No IR codes stored. Learn codes from IR remotes first.</source>
        <translation>Keine IR-Codes gespeichert. Lernen Sie zuerst Codes von IR-Fernbedienungen.</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>Local connection required</source>
        <translation>Lokale Verbindung erforderlich</translation>
    </message>
</context>
<context>
    <name>TimePickerDialog</name>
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
    <name>IFTTHomeV</name>
    <message>
        <source>If-Then Rules</source>
        <translation>Wenn-Dann-Regeln</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Maximum 12 automations can be created</source>
        <translation>Es können maximal 12 Automatisierungen erstellt werden</translation>
    </message>
    <message>
        <source>No automations yet</source>
        <translation>Noch keine Automatisierungen</translation>
    </message>
    <message>
        <source>Create rules that run when something happens, for example turn on a light when motion is detected.</source>
        <translation>Erstelle Regeln, die ausgeführt werden, wenn etwas passiert, zum Beispiel ein Licht bei erkannter Bewegung einschalten.</translation>
    </message>
    <message>
        <source>Create your first automation</source>
        <translation>Erste Automatisierung erstellen</translation>
    </message>
    <message>
        <source>Unnamed Automation</source>
        <translation>Unbenannte Automatisierung</translation>
    </message>
    <message>
        <source>No conditions</source>
        <translation>Keine Bedingungen</translation>
    </message>
    <message>
        <source>No actions</source>
        <translation>Keine Aktionen</translation>
    </message>
    <message>
        <source>+%1 more</source>
        <translation>+%1 weitere</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Run this automation now?</source>
        <translation>Diese Automation jetzt ausführen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this If-Then?</source>
        <translation>Sind Sie sicher, dass Sie dieses Wenn-Dann löschen möchten?</translation>
    </message>
</context>
<context>
    <name>IftCard</name>
    <message>
        <source>If</source>
        <translation>Wenn</translation>
    </message>
    <message>
        <source>Then</source>
        <translation>Dann</translation>
    </message>
    <message>
        <source>Run once</source>
        <translation>Einmal ausführen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>IFTTDetailsV</name>
    <message>
        <source>If-Then Details</source>
        <translation>Wenn-Dann-Details</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>If-Then name cannot be empty</source>
        <translation>Wenn-Dann-Name darf nicht leer sein</translation>
    </message>
    <message>
        <source>Change If-Then name</source>
        <translation>Wenn-Dann-Namen ändern</translation>
    </message>
    <message>
        <source>If</source>
        <translation>Wenn</translation>
    </message>
    <message>
        <source>(any of these happen)</source>
        <translation>(eines davon passiert)</translation>
    </message>
    <message>
        <source>Add another condition</source>
        <translation>Weitere Bedingung hinzufügen</translation>
    </message>
    <message>
        <source>No conditions yet - add one to start.</source>
        <translation>Noch keine Bedingungen - füge eine hinzu, um zu starten.</translation>
    </message>
    <message>
        <source>and</source>
        <translation>und</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>ODER</translation>
    </message>
    <message>
        <source>Then</source>
        <translation>Dann</translation>
    </message>
    <message>
        <source>(all these actions done)</source>
        <translation>(alle diese Aktionen ausgeführt)</translation>
    </message>
    <message>
        <source>Add another action</source>
        <translation>Weitere Aktion hinzufügen</translation>
    </message>
    <message>
        <source>No actions yet - add one to define what happens.</source>
        <translation>Noch keine Aktionen - füge eine hinzu, um festzulegen, was passiert.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this condition?</source>
        <translation>Sind Sie sicher, dass Sie diese Bedingung löschen möchten?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this action?</source>
        <translation>Sind Sie sicher, dass Sie diese Aktion löschen möchten?</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Repeat actions while If stays true</source>
        <translation>Aktionen wiederholen, solange Wenn wahr bleibt</translation>
    </message>
    <message>
        <source>Runs Then actions again at this interval only while the If conditions remain true.</source>
        <translation>Führt Dann-Aktionen in diesem Abstand erneut aus, nur solange die Wenn-Bedingungen wahr bleiben.</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
</context>
<context>
    <name>IFTT_thenSelectTypeV</name>
    <message>
        <source>What to do</source>
        <translation>Was tun</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>Automations</source>
        <translation>Automatisierungen</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Change output status</source>
        <translation>Ausgangsstatus ändern</translation>
    </message>
    <message>
        <source>Turn an output on/off, optionally for a duration.</source>
        <translation>Einen Ausgang ein- oder ausschalten, optional fuer eine Dauer.</translation>
    </message>
    <message>
        <source>Command to security system</source>
        <translation>Befehl an Sicherheitssystem</translation>
    </message>
    <message>
        <source>Arm, disarm, or change security mode.</source>
        <translation>Sicherheitsmodus aktivieren, deaktivieren oder aendern.</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Verzögerung</translation>
    </message>
    <message>
        <source>Wait before running</source>
        <translation>Warten vor dem Ausführen</translation>
    </message>
    <message>
        <source>Run schedule</source>
        <translation>Zeitplan ausführen</translation>
    </message>
    <message>
        <source>Trigger a schedule from this device.</source>
        <translation>Einen Zeitplan von diesem Geraet ausloesen.</translation>
    </message>
    <message>
        <source>Run scenario</source>
        <translation>Szenario ausführen</translation>
    </message>
    <message>
        <source>Run a scenario configured on this device.</source>
        <translation>Ein auf diesem Geraet konfiguriertes Szenario ausfuehren.</translation>
    </message>
    <message>
        <source>Send IR code</source>
        <translation>IR-Code senden</translation>
    </message>
    <message>
        <source>Replay a stored IR remote code.</source>
        <translation>Einen gespeicherten IR-Fernbedienungscode senden.</translation>
    </message>
    <message>
        <source>Send notification</source>
        <translation>Benachrichtigung senden</translation>
    </message>
    <message>
        <source>Push a notification to your phone.</source>
        <translation>Eine Benachrichtigung an dein Telefon senden.</translation>
    </message>
    <message>
        <source>Cloud SMS</source>
        <translation>Cloud-SMS</translation>
    </message>
    <message>
        <source>SMS via cloud server (uses credit)</source>
        <translation>SMS über Cloud-Server (verbraucht Guthaben)</translation>
    </message>
    <message>
        <source>Requires WebSocket as the configured remote transport.</source>
        <translation>Erfordert WebSocket als konfigurierten Fernzugriff.</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>SMS senden</translation>
    </message>
    <message>
        <source>Send a text message via the device SIM.</source>
        <translation>Eine Textnachricht ueber die Geraete-SIM senden.</translation>
    </message>
    <message>
        <source>Make a call</source>
        <translation>Anruf tätigen</translation>
    </message>
    <message>
        <source>Place a phone call via the device SIM.</source>
        <translation>Einen Anruf ueber die Geraete-SIM starten.</translation>
    </message>
</context>
<context>
    <name>RuleActionPickers</name>
    <message>
        <source>Select Schedule</source>
        <translation>Zeitplan auswählen</translation>
    </message>
    <message>
        <source>Schedule </source>
        <translation>Zeitplan </translation>
    </message>
    <message>
        <source>Select Scenario</source>
        <translation>Szenario auswählen</translation>
    </message>
    <message>
        <source>Scenario </source>
        <translation>Szenario </translation>
    </message>
    <message>
        <source>Nothing available.</source>
        <translation>Nichts verfügbar.</translation>
    </message>
    <message>
        <source>Command to security system</source>
        <translation>Befehl an Sicherheitssystem</translation>
    </message>
    <message>
        <source>Select IR code</source>
        <translation>IR-Code auswählen</translation>
    </message>
    <message>
        <source>No IR codes stored. Learn codes from IR remotes first.</source>
        <translation>Keine IR-Codes gespeichert. Lernen Sie zuerst Codes von IR-Fernbedienungen.</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Verzögerung</translation>
    </message>
</context>
<context>
    <name>RuleListPicker</name>
    <message>
        <source>Loading…</source>
        <translation>Wird geladen…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>IFTT_thenSwitchV</name>
    <message>
        <source>Set Output</source>
        <translation>Ausgang einstellen</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>Ausgang %1</translation>
    </message>
    <message>
        <source>No outputs available on this device.</source>
        <translation>Keine Ausgänge auf diesem Gerät verfügbar.</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>Umschalten</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Zeitsteuerung</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Run for</source>
        <translation>Ausführen für</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Verzögerung</translation>
    </message>
    <message>
        <source>Wait before running</source>
        <translation>Warten vor dem Ausführen</translation>
    </message>
    <message>
        <source>When triggered</source>
        <translation>Wenn ausgelöst</translation>
    </message>
    <message>
        <source>Toggle output %1</source>
        <translation>Ausgang %1 umschalten</translation>
    </message>
    <message>
        <source>for %1 seconds</source>
        <translation>für %1 Sekunden</translation>
    </message>
    <message>
        <source>after %1 seconds delay</source>
        <translation>nach %1 Sekunden Verzögerung</translation>
    </message>
    <message>
        <source>Select an output</source>
        <translation>Ausgang auswählen</translation>
    </message>
    <message>
        <source>Select an action</source>
        <translation>Aktion auswählen</translation>
    </message>
</context>
<context>
    <name>IFTT_thenNotifyV</name>
    <message>
        <source>Then Message</source>
        <translation>Dann-Nachricht</translation>
    </message>
    <message>
        <source>Will push notification</source>
        <translation>Benachrichtigung wird gesendet</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Type the notification message...</source>
        <translation>Benachrichtigungstext eingeben...</translation>
    </message>
</context>
<context>
    <name>IFTT_thenSmsV</name>
    <message>
        <source>Send SMS</source>
        <translation>SMS senden</translation>
    </message>
    <message>
        <source>Cloud SMS</source>
        <translation>Cloud-SMS</translation>
    </message>
    <message>
        <source>Will SMS to</source>
        <translation>SMS wird gesendet an</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Type the SMS message...</source>
        <translation>SMS-Text eingeben...</translation>
    </message>
    <message>
        <source>Invalid phone number</source>
        <translation>Ungültige Telefonnummer</translation>
    </message>
</context>
<context>
    <name>IFTT_thenCallV</name>
    <message>
        <source>Make a call</source>
        <translation>Anruf tätigen</translation>
    </message>
    <message>
        <source>Will call</source>
        <translation>Anruf wird gestartet</translation>
    </message>
    <message>
        <source>Call mode</source>
        <translation>Anrufmodus</translation>
    </message>
    <message>
        <source>Keep connected</source>
        <translation>Verbunden lassen</translation>
    </message>
    <message>
        <source>The device keeps the line open until you hang up. Use it when you want to listen in or talk back.</source>
        <translation>Das Gerät hält die Leitung offen, bis du auflegst. Verwende dies zum Mithören oder Gegensprechen.</translation>
    </message>
    <message>
        <source>Missed call alert</source>
        <translation>Hinweis-Anruf (verpasst)</translation>
    </message>
    <message>
        <source>The device rings for the chosen duration, then hangs up.</source>
        <translation>Das Gerät klingelt für die gewählte Dauer und legt dann auf.</translation>
    </message>
    <message>
        <source>Ring duration (seconds)</source>
        <translation>Klingeldauer (Sekunden)</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>for %1 seconds</source>
        <translation>für %1 Sekunden</translation>
    </message>
    <message>
        <source>Enter a number</source>
        <translation>Zahl eingeben</translation>
    </message>
</context>
<context>
    <name>ThenEditorFrame</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Auto message</source>
        <translation>Automatische Nachricht</translation>
    </message>
    <message>
        <source>Device generates the message based on the trigger</source>
        <translation>Gerät erstellt die Nachricht basierend auf dem Auslöser</translation>
    </message>
    <message>
        <source>(no message)</source>
        <translation>(keine Nachricht)</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <source>Please enter your phone number</source>
        <translation>Bitte geben Sie Ihre Telefonnummer ein</translation>
    </message>
    <message>
        <source>Please fill in the required fields</source>
        <translation>Bitte füllen Sie die erforderlichen Felder aus</translation>
    </message>
</context>
</TS>
