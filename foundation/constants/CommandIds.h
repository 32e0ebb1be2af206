// The program's command ids (the wParam of WM_COMMAND), each named once:
// menus, accelerators, bars, page buttons, the views' own buttons and keys.
// The framework's standard ids (File > New, Save, Edit > Copy, About, Exit…)
// are in platform/ui/StandardIds.h. The menu and accelerator tables
// (resources/menus/*.json) keep the numbers; scripts/check-numbers fails on an
// id there that neither header names. An id in no menu says who sends it.
#pragma once

#include <cstdint>

namespace ProgramCommand {

// ---- File

inline constexpr std::uint16_t PrintReturn = 32772;
// The preview of the whole return (no bar carries its button; the
// application answers it).
inline constexpr std::uint16_t PreviewReturnButton = 32975;
// File > Save Return As PDF.
inline constexpr std::uint16_t SaveReturnAsPdf = 3472;
inline constexpr std::uint16_t PrintToPdf = 32990;
inline constexpr std::uint16_t CustomPrint = 33031;
inline constexpr std::uint16_t PasswordAdd = 33010;
inline constexpr std::uint16_t PasswordChange = 33008;
inline constexpr std::uint16_t PasswordDelete = 33009;
inline constexpr std::uint16_t Backup = 32774;
inline constexpr std::uint16_t RestoreBackup = 33037;
inline constexpr std::uint16_t BackupClientReturns = 3387;
inline constexpr std::uint16_t RestoreClientReturns = 3389;
inline constexpr std::uint16_t BackupPrepLocal = 3687;
inline constexpr std::uint16_t BackupPrepOnline = 3688;
inline constexpr std::uint16_t RestorePrepLocal = 3689;
inline constexpr std::uint16_t RestorePrepOnline = 3690;
inline constexpr std::uint16_t CopyClientReturns = 3525;
inline constexpr std::uint16_t RestoreDeletedClients = 3751;
// File > Import > the prior year's client returns.
inline constexpr std::uint16_t ImportPriorYear = 33018;
// The client manager's import of prior-year 1040 PDF data (the frame turns
// it into a message for the client manager; no item yet).
inline constexpr std::uint16_t ImportPdfData = 3534;

// ---- Edit

inline constexpr std::uint16_t OpenSupportingForm = 32776;
inline constexpr std::uint16_t Override = 32777;
inline constexpr std::uint16_t ClearOverride = 32778;
inline constexpr std::uint16_t MarkEstimate = 32779;
inline constexpr std::uint16_t AddLineItemDetails = 32780;
// Show Form Instructions: of what is on screen (F2 in a form).
inline constexpr std::uint16_t FormInstructions = 148;
inline constexpr std::uint16_t ShowCalendar = 3409;
inline constexpr std::uint16_t ClearAllEstimates = 3646;
inline constexpr std::uint16_t Calculator = 33011;
// The field edit's Delete (the edit carries it out; no item).
inline constexpr std::uint16_t DeleteText = 32867;

// ---- Return

inline constexpr std::uint16_t Forms = 103;
inline constexpr std::uint16_t Bookmarks = 478;
inline constexpr std::uint16_t TopicList = 3995;
inline constexpr std::uint16_t GoBack = 32861;
inline constexpr std::uint16_t GoForward = 32862;
// The page button that leaves the interview for the place before it.
inline constexpr std::uint16_t BackOutOfInterview = 32900;
// The interview's home; the preparer's start-up view sends it.
inline constexpr std::uint16_t Home = 32881;
// The navigation bar's Q&A.
inline constexpr std::uint16_t QuestionsAndAnswers = 32785;
// The history list (no part of the program sends it yet; the application
// answers it).
inline constexpr std::uint16_t ViewHistory = 32878;
inline constexpr std::uint16_t BasicInformation = 3445;
inline constexpr std::uint16_t Officers = 3442;
inline constexpr std::uint16_t K1Wizard = 3357;
inline constexpr std::uint16_t LifeEvents = 33030;
inline constexpr std::uint16_t FederalQa = 32781;
inline constexpr std::uint16_t QaReview = 3446;
inline constexpr std::uint16_t NextYear = 3447;
inline constexpr std::uint16_t Alerts = 32783;
// The navigation bar's alerts button.
inline constexpr std::uint16_t RunAlertsButton = 32854;
inline constexpr std::uint16_t AmendedQa = 59212;
inline constexpr std::uint16_t AmendedForm = 33022;
// The amended Q&A of an individual return (the site map's).
inline constexpr std::uint16_t AmendedQaNoItem = 3374;
inline constexpr std::uint16_t FederalExtension = 3602;
// The extension form and option of a business return (the site map sends
// the option; the form: no part of the program sends it yet; the application
// answers it).
inline constexpr std::uint16_t ExtensionForm = 3418;
inline constexpr std::uint16_t ExtensionOption = 3417;
inline constexpr std::uint16_t CityExtension = 3670;
// Power of attorney (no part of the program sends it yet; the application
// answers it).
inline constexpr std::uint16_t PowerOfAttorney = 3491;
inline constexpr std::uint16_t FileElectronically = 32789;
// The e-file button (the site map's).
inline constexpr std::uint16_t FileElectronicallyButton = 32856;
inline constexpr std::uint16_t FilePaper = 32788;
inline constexpr std::uint16_t CheckEfileStatusOnline = 33002;
inline constexpr std::uint16_t CheckEfileStatus = 3486;
inline constexpr std::uint16_t FileStateElectronically = 3633;
// The navigation bar's e-file center.
inline constexpr std::uint16_t EfileCenterButton = 294;
// The preparer's e-file statuses of all clients, and a state's e-file link
// (no part of the program sends it yet; the application answers it).
inline constexpr std::uint16_t ClientEfileStatusesButton = 306;
inline constexpr std::uint16_t StateEfileLink = 3309;
// The e-file by-pass (Ctrl+Shift+Alt+U on a page, the page requests).
inline constexpr std::uint16_t EfileBypass = 32996;
// The donation assistant (a page button).
inline constexpr std::uint16_t DonationAssistant = 1051;
// The stock assistant and the tax calculator (the interview view sends them
// to the frame when its page asks).
inline constexpr std::uint16_t StockAssistant = 3547;
inline constexpr std::uint16_t TaxCalculator = 32980;

// ---- Return > State

inline constexpr std::uint16_t SelectState = 32795;
inline constexpr std::uint16_t ResetStateData = 32796;
inline constexpr std::uint16_t StateAlerts = 32793;
inline constexpr std::uint16_t StateForms = 32792;
inline constexpr std::uint16_t StateQa = 32791;
// The per-state sub-menus the program fills: item k of each range is the
// k-th active state (the first and last id of each range).
inline constexpr std::uint16_t StateClientLetterFirst = 33041;
inline constexpr std::uint16_t StateClientLetterLast = 33085;
inline constexpr std::uint16_t StatePaperFirst = 181;
inline constexpr std::uint16_t StatePaperLast = 223;
inline constexpr std::uint16_t StateExtensionFirst = 399;
inline constexpr std::uint16_t StateExtensionLast = 441;
inline constexpr std::uint16_t StateChargeByFormFirst = 59156;
inline constexpr std::uint16_t StateChargeByFormLast = 59199;
inline constexpr std::uint16_t StateEfileInstructionsFirst = 33130;
inline constexpr std::uint16_t StateEfileInstructionsLast = 33173;

// ---- Reports

inline constexpr std::uint16_t ReportBasisSummary = 3704;
inline constexpr std::uint16_t ReportDistributiveShare = 3354;
inline constexpr std::uint16_t ReportRecipientList = 3353;
inline constexpr std::uint16_t ReportDepreciation = 33023;
inline constexpr std::uint16_t ReportFutureDepreciation = 33024;
inline constexpr std::uint16_t ReportDisposals = 3362;
inline constexpr std::uint16_t ReportStateDepreciation = 3406;
inline constexpr std::uint16_t ReportLongTermGains = 3397;
inline constexpr std::uint16_t ReportShortTermGains = 3396;
inline constexpr std::uint16_t ReportPaperFilingInstructions = 32976;
inline constexpr std::uint16_t ReportEfileInstructions = 3348;
inline constexpr std::uint16_t ReportCareScope = 3697;
inline constexpr std::uint16_t ReportNationalAverages = 3336;
inline constexpr std::uint16_t ReportLookahead = 32981;
inline constexpr std::uint16_t ReportCarryover = 3684;
inline constexpr std::uint16_t ReportFinancialAid = 3466;
inline constexpr std::uint16_t ReportJointVersusSeparate = 32958;
inline constexpr std::uint16_t ReportPriorYear = 32977;
inline constexpr std::uint16_t ReportWithholdingSummary = 3458;
// "Update your W4" (no menu item sends it yet).
inline constexpr std::uint16_t ReportUpdateW4 = 32790;
// "Print economic stimulus return" (no menu item sends it yet).
inline constexpr std::uint16_t ReportStimulusReturn = 3488;
// The calculators of the Tools menu (Edit has Calculator with Ctrl+J).
inline constexpr std::uint16_t CalculatorAlternate = 3385;
inline constexpr std::uint16_t SavingsCalculator = 33026;
inline constexpr std::uint16_t LoanCalculator = 33027;

// ---- Tools

inline constexpr std::uint16_t ViewToolbar = 3426;
inline constexpr std::uint16_t ViewStatusBar = 3427;
inline constexpr std::uint16_t Options = 3434;
inline constexpr std::uint16_t ViewActivityLogs = 3754;
// The administrator's release of other preparers' check-outs.
inline constexpr std::uint16_t CheckoutManager = 3727;
// The staff's items at the foot of the Help menu; all but the billing test
// leave the menu whenever a menu is set (the developer items).
inline constexpr std::uint16_t HtmlPreProcessor = 3460;
inline constexpr std::uint16_t DecryptLogFiles = 3703;
inline constexpr std::uint16_t BillingTest = 3745;
inline constexpr std::uint16_t LoadScript = 3372;
inline constexpr std::uint16_t FeaturesTest = 33226;
// Keys Ctrl+Alt+Shift+S and Ctrl+Alt+Shift+C: they do nothing.
inline constexpr std::uint16_t StaffKeyS = 3700;
inline constexpr std::uint16_t StaffKeyC = 3701;
// Ctrl+Alt+Shift+M: page files with or without the mark of the web, after a
// restart.
inline constexpr std::uint16_t MarkOfTheWeb = 3651;
// The automatic save switch: only its check mark (SETTINGS AUTOSAVE) is
// answered; no item carries it.
inline constexpr std::uint16_t AutoSaveSwitch = 32804;
// The page key Ctrl+Shift+Alt+D (the page requests).
inline constexpr std::uint16_t StaffKeyD = 3311;
// The developer's view of the interview script (its accelerator only).
inline constexpr std::uint16_t DebugScript = 33990;
// Sends the open return to support (its accelerator only).
inline constexpr std::uint16_t SendToSupport = 3723;
// The refund-change report, posted by the main frame's start-up tasks.
inline constexpr std::uint16_t RefundChangedReport = 3468;

// ---- Online

inline constexpr std::uint16_t CheckForUpdates = 3609;
// Check for Updates of the other menu variant, and from a page's link.
inline constexpr std::uint16_t CheckForUpdatesOther = 3355;
// Check for Updates as a button and without an item (no part of the program
// sends it yet; the application answers it).
inline constexpr std::uint16_t CheckForUpdatesButton = 290;
inline constexpr std::uint16_t CheckForUpdatesNoItem = 3470;
inline constexpr std::uint16_t InstallState = 32953;
inline constexpr std::uint16_t IrsForms = 32954;
inline constexpr std::uint16_t IrsQuestions = 32962;
inline constexpr std::uint16_t WebSite = 32950;
// The tax center (no part of the program sends it yet; the application answers
// it).
inline constexpr std::uint16_t TaxCenterButton = 32830;
inline constexpr std::uint16_t Suggestion = 32974;
inline constexpr std::uint16_t TaxCalendar = 32973;
inline constexpr std::uint16_t TaxLaw = 32947;
inline constexpr std::uint16_t TaxLinks = 32949;
// The tax tips (no part of the program sends it yet; the application answers
// it).
inline constexpr std::uint16_t TaxTipsButton = 32946;
inline constexpr std::uint16_t Resources = 3729;
inline constexpr std::uint16_t TaxpayerSupport = 3407;
inline constexpr std::uint16_t TechnicalSupport = 32972;
inline constexpr std::uint16_t ReleaseDates = 32968;
inline constexpr std::uint16_t Feedback = 3600;

// ---- Help

// F1 in the main window and in every dialog with a Help button.
inline constexpr std::uint16_t ProgramHelp = 32951;
inline constexpr std::uint16_t HelpSearch = 32882;
inline constexpr std::uint16_t HelpTopics = 32883;
inline constexpr std::uint16_t TaxGlossary = 3443;
inline constexpr std::uint16_t SpanishGlossary = 3728;
inline constexpr std::uint16_t GuidanceHelp = 3404;
inline constexpr std::uint16_t IrsPublications = 156;
inline constexpr std::uint16_t AccuracyGuarantee = 33029;
inline constexpr std::uint16_t SupportHelp = 3361;
inline constexpr std::uint16_t SystemInformation = 33005;
inline constexpr std::uint16_t TipOfTheDay = 3612;
// The form-instructions element of a page (the page requests).
inline constexpr std::uint16_t FormInstructionsButton = 279;
// Help > Form Instructions, one item per return type.
inline constexpr std::uint16_t FormInstructions1040 = 3575;
inline constexpr std::uint16_t FormInstructions1041 = 461;
inline constexpr std::uint16_t FormInstructions1065 = 3576;
inline constexpr std::uint16_t FormInstructions1120 = 3577;
inline constexpr std::uint16_t FormInstructions1120S = 3578;
inline constexpr std::uint16_t FormInstructions990 = 3746;

// ---- The navigation bar and the refund box

// The navigation bar's buttons; the main frame answers them.
inline constexpr std::uint16_t ClientManager = 33016;
inline constexpr std::uint16_t ToolsCenter = 1558;
inline constexpr std::uint16_t PrintCenter = 1549;
// The print center's second id (no bar carries it; the application answers
// it).
inline constexpr std::uint16_t PrintCenterOther = 3435;
inline constexpr std::uint16_t TaxSummary = 32855;
inline constexpr std::uint16_t StateInterview = 304;
// The refund box's federal and state boxes (the page's buttons of the same
// ids go to the tax summary and the state questions).
inline constexpr std::uint16_t FederalRefundBox = 1118;
inline constexpr std::uint16_t StateRefundBox = 1119;

// ---- The practice

// The client manager's page buttons.
inline constexpr std::uint16_t Preparers = 3604;
inline constexpr std::uint16_t PreparerPreferences = 3322;
inline constexpr std::uint16_t MasterChargeByForm = 3493;
inline constexpr std::uint16_t MasterInvoice = 3494;
inline constexpr std::uint16_t MasterInstructionLetter = 3495;
inline constexpr std::uint16_t MasterClientStatus = 3605;
inline constexpr std::uint16_t MasterSecurity = 3606;
inline constexpr std::uint16_t MasterGeneral = 3607;
inline constexpr std::uint16_t MasterDirectories = 3608;
inline constexpr std::uint16_t ClientOrganizer = 33015;
// The preparer's print commands over the client manager (the print
// center's pages for several clients).
inline constexpr std::uint16_t PrintClientReturns = 3332;
inline constexpr std::uint16_t PrintConsentForms = 3532;
inline constexpr std::uint16_t PrintBlankForms = 3456;
inline constexpr std::uint16_t ClientLabels = 33028;
inline constexpr std::uint16_t PreparerLabels = 3500;
inline constexpr std::uint16_t OtherLabels = 3501;
inline constexpr std::uint16_t ClientLabelsButton = 3373;
// Preparer > Print Reports: the client manager's reports of all clients.
inline constexpr std::uint16_t ClientReportUnpaidBilling = 3370;
inline constexpr std::uint16_t ClientReportAllBilling = 459;
inline constexpr std::uint16_t ClientReportPaidBilling = 3610;
inline constexpr std::uint16_t ClientReportAverageFees = 3371;
inline constexpr std::uint16_t ClientReportPracticeSummary = 3369;
inline constexpr std::uint16_t ClientReportAdjustedGrossIncome = 3364;
inline constexpr std::uint16_t ClientReportClientManager = 3363;
inline constexpr std::uint16_t ClientReportContactList = 3368;
inline constexpr std::uint16_t ClientReportMailingList = 3367;
inline constexpr std::uint16_t ClientReportSelfEmployment = 3365;
inline constexpr std::uint16_t ClientReportEstimatedPayments = 3366;
inline constexpr std::uint16_t ClientReportCustom = 3455;
// File > Export Client(s): Customized Export and Comprehensive 1040 Export.
inline constexpr std::uint16_t ExportClients = 3449;
inline constexpr std::uint16_t ComprehensiveExport = 3758;
// Preparer > Master Information > Practice (the other pages are above).
inline constexpr std::uint16_t MasterPractice = 3748;
// The K-1 letter of the open return's type (no menu item; pages send it).
inline constexpr std::uint16_t MasterK1Letter = 3499;
// Preparer > Master Form Data > one return type.
inline constexpr std::uint16_t MasterFormData1040 = 3569;
inline constexpr std::uint16_t MasterFormData1041 = 3664;
inline constexpr std::uint16_t MasterFormData1065 = 3570;
inline constexpr std::uint16_t MasterFormData1120 = 3571;
inline constexpr std::uint16_t MasterFormData1120S = 3572;
inline constexpr std::uint16_t MasterFormData990 = 3738;
// Preparer > Edit My Preparer Information (an online practice's own preparer).
inline constexpr std::uint16_t EditMyPreparerInfo = 3752;
// Tools > Copy Master Form Data to Client(s).
inline constexpr std::uint16_t CopyMasterFormData = 3451;

// ---- The interview view's own buttons and keys

// The page's Continue (the page sends it to its view).
inline constexpr std::uint16_t Continue = 110;
// The sub-step tabs: the first and last id.
inline constexpr std::uint16_t FirstSubStep = 487;
inline constexpr std::uint16_t LastSubStep = 501;
// The form pane's buttons.
inline constexpr std::uint16_t FormPaneDown = 446;
inline constexpr std::uint16_t FormPaneUp = 447;
inline constexpr std::uint16_t FormPaneClose = 450;
// The pane tabs: the form's title and the document.
inline constexpr std::uint16_t FormTitleTab = 474;
inline constexpr std::uint16_t DocumentTitleTab = 475;
// The privacy link of the view and its pages (the page requests).
inline constexpr std::uint16_t Privacy = 458;
// The device keys of a page (the page requests).
inline constexpr std::uint16_t DeviceId = 59214;
inline constexpr std::uint16_t DeviceData = 59215;

// ---- The forms explorer

// The forms tree's and the explorer bar's context menus.
inline constexpr std::uint16_t ExpandFolder = 32816;
inline constexpr std::uint16_t CollapseFolder = 32817;
inline constexpr std::uint16_t QuickEntry = 32818;
inline constexpr std::uint16_t OpenCopy = 1010;
inline constexpr std::uint16_t DeleteCopy = 1011;
inline constexpr std::uint16_t OpenCopyQna = 271;
inline constexpr std::uint16_t PrintReport = 158;
// The form window's details button.
inline constexpr std::uint16_t DetailsButton = 32832;
// The line-item details of the focused page field: the one-button details
// window sends it to the window it stands in.
inline constexpr std::uint16_t FocusedFieldDetails = 115;

// ---- Attachments

// The form bar's Attach: the Attachments dialog of the form copy on screen.
inline constexpr std::uint16_t AttachFile = 319;
// Preparer > Document Manager: the client manager's documents tab.
inline constexpr std::uint16_t DocumentManager = 326;

// ---- Imports

// File > Import > 1099 Information: the interview's 1099 import question.
inline constexpr std::uint16_t Import1099Information = 3698;
// File > Import > Accounting Records (business returns): the interview's
// accounting-records import question.
inline constexpr std::uint16_t ImportAccountingRecords = 3695;
// File > Import > K-1 Information (1040): the interview's K-1 import question.
inline constexpr std::uint16_t ImportK1Information = 3685;
// File > Import > W-2 Information: the wage import question of the return
// type.
inline constexpr std::uint16_t ImportW2Information = 3444;
// The cost-basis import question (no item; the application answers it).
inline constexpr std::uint16_t ImportCostBasis = 3403;
// The investment import's next question (no item; the application answers
// it).
inline constexpr std::uint16_t ImportInvestmentNext = 3599;
// The help pane's K-1 Export (business returns): the return's K-1s written
// into a K-1 data file the user names.
inline constexpr std::uint16_t K1Export = 3753;

// ---- The preparer's e-file commands

// Preparer > Submit Client E-files: the batch of prepared e-files.
inline constexpr std::uint16_t SubmitClientEfiles = 3349;
// Preparer > Check Client E-file Statuses Online.
inline constexpr std::uint16_t ClientEfileStatusesOnline = 3335;
// Preparer > Check IRS Refund Statuses Online.
inline constexpr std::uint16_t IrsRefundStatusOnline = 3408;
// Preparer > Professional Reports (the E-File Center's status link).
inline constexpr std::uint16_t ProfessionalReports = 308;

// ---- The Preparer menu's client copies and the open client's master data

// Charge by Form, Instruction Letter, Billing Invoice and the K-1 letter:
// Edit Client Copy (the open return's own form) ...
inline constexpr std::uint16_t ChargeByFormClientCopy = 3327;
inline constexpr std::uint16_t InstructionLetterClientCopy = 33014;
inline constexpr std::uint16_t BillingInvoiceClientCopy = 33013;
inline constexpr std::uint16_t K1LetterClientCopy = 3351;
// ... and Copy Master Data to Currently-Open Client.
inline constexpr std::uint16_t CopyMasterChargeByForm = 3334;
inline constexpr std::uint16_t CopyMasterInstructionLetter = 3331;
inline constexpr std::uint16_t CopyMasterBillingInvoice = 3330;
inline constexpr std::uint16_t CopyMasterK1Letter = 3352;
// Preparer > Appointment Manager: the client manager's appointments tab.
inline constexpr std::uint16_t AppointmentManager = 3549;

}  // namespace ProgramCommand

// The client manager view's own commands: its buttons and its context menu.
// Their ids are those of the client manager's resources; 1010 and 1011 name
// other commands in the form window, so they stand in a namespace of their own.
namespace ClientMgrCommand {

// Sent by the client manager's buttons and its list's context menu.
inline constexpr std::uint16_t OpenClient = 1010;
inline constexpr std::uint16_t DeleteClient = 1011;
inline constexpr std::uint16_t EditClient = 1075;
inline constexpr std::uint16_t AddClient = 1076;
inline constexpr std::uint16_t Preferences = 262;
inline constexpr std::uint16_t Print = 323;
inline constexpr std::uint16_t CheckOutReturns = 3527;
inline constexpr std::uint16_t CheckInReturns = 3528;
// The rebuild of the local client list (an accelerator of the client manager).
inline constexpr std::uint16_t Rebuild = 33021;
// The client manager's other accelerators: client-data logging switched on
// or off, and the owner's move of the practice between local and online.
inline constexpr std::uint16_t ClientDataLogging = 3737;
inline constexpr std::uint16_t PracticeMigration = 3755;
// The view's news button: the preparer news page in the user's browser.
inline constexpr std::uint16_t PrepNews = 33227;
// Edit Client Information of the main menu: the view's Edit Client(s)
// Information, enabled only over a selection in the client manager.
inline constexpr std::uint16_t EditClientInformation = 3428;
// File > Delete Client Return of the client manager's menus: the view's
// delete of the chosen client, offered only on the client list.
inline constexpr std::uint16_t DeleteClientReturn = 3317;

}  // namespace ClientMgrCommand
